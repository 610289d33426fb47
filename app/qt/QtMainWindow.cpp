#include "app/qt/QtMainWindow.h"

#include "app/MainWindowLayout.h"
#include "app/qt/MessageBoxes.h"
#include "text/OperatorTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace app {
namespace {

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QRect Geometry(const LayoutRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

QtMainWindow::QtMainWindow(std::vector<std::filesystem::path> connectionFileCandidates,
                           std::string applicationTitle, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FMain(*this, std::move(connectionFileCandidates), std::move(applicationTitle)) {
    setObjectName("FMain");
    setWindowTitle(Text(text::kWindowCaption));
    // Qt scales logical pixels to the screen itself.
    setFixedSize(kClientWidth, kClientHeight);

    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);
    // Where Tahoma is missing, a face of Arial's widths keeps the status line within the label.
    QFont font;
    font.setFamilies(
        {QString::fromUtf8(kFontFace), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(kFontPointSize);
    setFont(font);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setGeometry(Geometry(kStatusLineRect));
    lblInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    btnCadastrar = new QPushButton(Text(text::kButtonCaption), this);
    btnCadastrar->setObjectName("btnCadastrar");
    btnCadastrar->setGeometry(Geometry(kButtonRect));
    btnCadastrar->setFocus();
    connect(btnCadastrar, &QPushButton::clicked, this, [this] { FMain.ButtonPressed(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Other platforms (the offscreen one among them) may offer the interface without a
    // connection.
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 != nullptr &&
        x11->connection() != nullptr) {
        wmProtocols_ = Atom(x11->connection(), "WM_PROTOCOLS");
        wmDeleteWindow_ = Atom(x11->connection(), "WM_DELETE_WINDOW");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    FMain.Created();
}

QtMainWindow::~QtMainWindow() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void QtMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt delivers the first show event before the window is mapped.
    FMain.Shown();
}

void QtMainWindow::keyPressEvent(QKeyEvent* event) {
    // Qt's push button takes Space itself; Enter reaches it only inside a dialog, so it comes
    // here from the focused button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && btnCadastrar->hasFocus()) {
        btnCadastrar->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(FMain.CloseRequested());
}

bool QtMainWindow::nativeEventFilter(const QByteArray& eventType, void* message,
                                     qintptr* /*result*/) {
    // Qt drops a close request for a window that a modal box blocks, without a close event: the
    // request goes to the logic here instead, which keeps it until the box has been answered.
    if (eventType != "xcb_generic_event_t" || QApplication::activeModalWidget() == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != wmProtocols_ ||
        request->data.data32[0] != wmDeleteWindow_ || request->window != winId()) {
        return false;
    }
    if (FMain.CloseRequested()) {
        close();
    }
    return true;
}

void QtMainWindow::SetStatusText(const std::string& text) {
    lblInfo->setText(Text(text));
}

void QtMainWindow::SetButtonEnabled(bool enabled) {
    btnCadastrar->setEnabled(enabled);
}

void QtMainWindow::ShowMessage(const std::string& text, const std::string& caption,
                               MessageIcon icon) {
    app::ShowMessage(Text(text), Text(caption), icon);
}

void QtMainWindow::SetBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtMainWindow::CloseWindow() {
    close();
}

std::string QtLowerCase(std::string_view utf8) {
    return Text(utf8).toLower().toStdString();
}

} // namespace app
