#include "app/UMain.h"

#include "app/ErrorReport.h"
#include "registration/AccreditorLookup.h"
#include "registration/AccreditorStatus.h"
#include "registration/RegisterAccreditor.h"
#include "settings/ConnectionFile.h"
#include "settings/ConnectionSetup.h"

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

void TFMain::Shown() {
    // The window is shown once per run; its status is settled before it first appears.
    if (shown_) {
        return;
    }
    shown_ = true;
    RunHandler([this] { FormShow(); });
}

void TFMain::ButtonPressed() {
    RunHandler([this] { btnCadastrarClick(); });
}

template <typename Handler> void TFMain::RunHandler(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ReportError(std::current_exception());
    }
}

void TFMain::ReportError(const std::exception_ptr& error) {
    if (const std::optional<std::string> text = app::ErrorReportText(error)) {
        view_.ShowMessage(*text, applicationTitle_, MessageIcon::Error);
    }
}

void TFMain::FormShow() {
    if (settings::FindConnectionFile(connectionFileCandidates_).empty()) {
        view_.ShowMessage("Arquivo de conexão (connection.conf) não encontrado. Coloque este "
                          "aplicativo dentro da pasta do Velmarotex.",
                          "Atenção", MessageIcon::Warning);
        view_.SetStatusText("Arquivo de conexão (connection.conf) não encontrado.");
        view_.SetButtonEnabled(false);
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
        return registration::RegisterAccreditor(oQuery, ownSessions_);
    }();
    if (outcome.kind == Kind::AlreadyRegistered) {
        view_.ShowMessage("Credenciadora já cadastrada.", "Atenção", MessageIcon::Information);
        return;
    }
    view_.ShowMessage("Credenciadora cadastrada com sucesso.", "Sucesso", MessageIcon::Information);
    view_.SetStatusText(registration::CreatedStatusText(outcome.id));
}

void TFMain::oConnBeforeConnect(db::TMyConnection& connection) {
    settings::ConfigureConnection(connection, connectionFileCandidates_);
}
