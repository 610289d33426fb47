#include "app/UMain.h"

#include "app/ErrorReport.h"
#include "registration/AccreditorLookup.h"
#include "registration/AccreditorStatus.h"
#include "registration/RegisterAccreditor.h"
#include "settings/ConnectionFile.h"
#include "settings/ConnectionSetup.h"
#include "text/OperatorTexts.h"

using app::MessageIcon;

namespace {

// The busy cursor for as long as statements run; gone before any box appears.
class BusyScope {
public:
    explicit BusyScope(app::MainWindowView& view) : view_(view) { view_.SetBusy(true); }
    ~BusyScope() { view_.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    app::MainWindowView& view_;
};

} // namespace

TFMain::TFMain(app::MainWindowView& view,
               std::vector<std::filesystem::path> connectionFileCandidates,
               std::string applicationTitle)
    : view_(view), connectionFileCandidates_(std::move(connectionFileCandidates)),
      applicationTitle_(std::move(applicationTitle)) {
    oConn.SetBeforeConnect(
        [this](db::TMyConnection& connection) { oConnBeforeConnect(connection); });
}

void TFMain::Created() {
    RunHandler([this] { FormCreate(); });
}

void TFMain::Shown() {
    // The window is shown once per run; its status is settled before it first appears.
    if (shown_) {
        return;
    }
    shown_ = true;
    RunHandler([this] { FormShow(); });
}

void TFMain::ButtonPressed() {
    // Whether a press counts is decided here, whatever a platform's button lets through.
    if (!buttonEnabled_ || handlerRunning_) {
        return;
    }
    RunHandler([this] { btnCadastrarClick(); });
}

bool TFMain::CloseRequested() {
    // A close is never lost: one asked for while a handler runs, during its statements or while
    // its box is up, is carried out once the handler has answered.
    if (!handlerRunning_) {
        return true;
    }
    closeAskedFor_ = true;
    return false;
}

template <typename Handler> void TFMain::RunHandler(Handler&& handler) {
    handlerRunning_ = true;
    try {
        handler();
    } catch (...) {
        ReportError(std::current_exception());
    }
    handlerRunning_ = false;
    if (closeAskedFor_) {
        closeAskedFor_ = false;
        view_.CloseWindow();
    }
}

void TFMain::ReportError(const std::exception_ptr& error) {
    if (const std::optional<std::string> text = app::ErrorReportText(error)) {
        view_.ShowMessage(*text, applicationTitle_, MessageIcon::Error);
    }
}

void TFMain::FormCreate() {
    view_.SetStatusText(std::string(text::kNotRegisteredStatus));
    SetButtonEnabled(true);
}

void TFMain::FormShow() {
    if (settings::FindConnectionFile(connectionFileCandidates_).empty()) {
        view_.ShowMessage(std::string(text::kNoConnectionFileMessage),
                          std::string(text::kWarningCaption), MessageIcon::Warning);
        view_.SetStatusText(std::string(text::kNoConnectionFileStatus));
        SetButtonEnabled(false);
        return;
    }
    const BusyScope busy(view_);
    oConn.Open();
    ShowAccreditorStatus();
}

void TFMain::ShowAccreditorStatus() {
    view_.SetStatusText(registration::AccreditorStatusText(registration::GetAccreditorId(oQuery)));
}

void TFMain::btnCadastrarClick() {
    using Kind = registration::RegistrationOutcome::Kind;
    const registration::RegistrationOutcome outcome = [this] {
        const BusyScope busy(view_);
        return registration::RegisterAccreditor(oQuery, ownLockHolder_);
    }();
    if (outcome.kind == Kind::AlreadyRegistered) {
        view_.ShowMessage(std::string(text::kAlreadyRegisteredMessage),
                          std::string(text::kWarningCaption), MessageIcon::Information);
        return;
    }
    view_.ShowMessage(std::string(text::kCreatedMessage), std::string(text::kSuccessCaption),
                      MessageIcon::Information);
    view_.SetStatusText(registration::CreatedStatusText(outcome.id));
}

void TFMain::SetButtonEnabled(bool enabled) {
    buttonEnabled_ = enabled;
    view_.SetButtonEnabled(enabled);
}

void TFMain::oConnBeforeConnect(db::TMyConnection& connection) {
    settings::ConfigureConnection(connection, connectionFileCandidates_);
}
