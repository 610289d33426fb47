#include "app/qt/QtMainWindow.h"

#include "app/MainWindowLayout.h"
#include "app/qt/MessageBoxes.h"
#include "text/OperatorTexts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace app {
namespace {

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QRect Geometry(const LayoutRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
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
    FMain.Created();
}

QtMainWindow::~QtMainWindow() = default;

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

std::string QtLowerCase(std::string_view utf8) {
    return Text(utf8).toLower().toStdString();
}

} // namespace app
