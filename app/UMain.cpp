#include "app/UMain.h"

#include "app/BusyCursor.h"
#include "app/MessageBoxes.h"
#include "registration/AccreditorLookup.h"
#include "registration/AccreditorStatus.h"
#include "registration/RegisterAccreditor.h"
#include "settings/ConnectionFile.h"
#include "settings/ConnectionSetup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

using app::MessageIcon;
using app::ShowMessage;

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

const char* const kInitialStatus = "Credenciadora não cadastrada, clique no botão abaixo";

} // namespace

TFMain::TFMain(std::vector<std::filesystem::path> connectionFileCandidates, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      connectionFileCandidates_(std::move(connectionFileCandidates)) {
    setObjectName("FMain");
    setWindowTitle(QString::fromUtf8("Criar credenciadora REDE (ELO Benefícios)"));
    setFixedSize(289, 65);

    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);
    // Where Tahoma is missing, a face of Arial's widths keeps the status line within the label.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(8);
    setFont(font);

    lblInfo = new QLabel(QString::fromUtf8(kInitialStatus), this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setGeometry(8, 8, 273, 13);
    lblInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    btnCadastrar = new QPushButton(QStringLiteral("Criar credenciadora"), this);
    btnCadastrar->setObjectName("btnCadastrar");
    btnCadastrar->setGeometry(8, 33, 273, 25);
    btnCadastrar->setFocus();
    connect(btnCadastrar, &QPushButton::clicked, this,
            [this] { RunHandler([this] { btnCadastrarClick(); }); });

    oConn.SetBeforeConnect(
        [this](db::TMyConnection& connection) { oConnBeforeConnect(connection); });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TFMain::~TFMain() = default;

void TFMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is shown once per run; its status is settled before it first appears.
    if (!shown_) {
        shown_ = true;
        RunHandler([this] { FormShow(); });
    }
}

template <typename Handler> void TFMain::RunHandler(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        app::ReportError(std::current_exception());
    }
}

void TFMain::FormShow() {
    if (settings::FindConnectionFile(connectionFileCandidates_).empty()) {
        ShowMessage(QString::fromUtf8("Arquivo de conexão (connection.conf) não encontrado. "
                                      "Coloque este aplicativo dentro da pasta do Velmarotex."),
                    QString::fromUtf8("Atenção"), MessageIcon::Warning);
        lblInfo->setText(QString::fromUtf8("Arquivo de conexão (connection.conf) não encontrado."));
        btnCadastrar->setEnabled(false);
        return;
    }
    const app::BusyCursor busy;
    oConn.Open();
    ShowAccreditorStatus();
}

void TFMain::ShowAccreditorStatus() {
    lblInfo->setText(
        Text(registration::AccreditorStatusText(registration::GetAccreditorId(oQuery))));
}

void TFMain::btnCadastrarClick() {
    using Kind = registration::RegistrationOutcome::Kind;
    const registration::RegistrationOutcome outcome = [this] {
        const app::BusyCursor busy;
        return registration::RegisterAccreditor(oQuery);
    }();
    if (outcome.kind == Kind::AlreadyRegistered) {
        ShowMessage(QString::fromUtf8("Credenciadora já cadastrada."), QString::fromUtf8("Atenção"),
                    MessageIcon::Information);
        return;
    }
    ShowMessage(QString::fromUtf8("Credenciadora cadastrada com sucesso."),
                QStringLiteral("Sucesso"), MessageIcon::Information);
    lblInfo->setText(Text(registration::CreatedStatusText(outcome.id)));
}

void TFMain::oConnBeforeConnect(db::TMyConnection& connection) {
    settings::ConfigureConnection(connection, connectionFileCandidates_);
}
