#include "app/qt/QtMainWindow.h"

#include "app/ErrorReport.h"
#include "app/MainWindowLayout.h"
#include "app/qt/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace app {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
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
    setWindowTitle(QString::fromUtf8(kWindowCaption));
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

    lblInfo = new QLabel(QString::fromUtf8(kInitialStatus), this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setGeometry(Geometry(kStatusLineRect));
    lblInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    btnCadastrar = new QPushButton(QString::fromUtf8(kButtonCaption), this);
    btnCadastrar->setObjectName("btnCadastrar");
    btnCadastrar->setGeometry(Geometry(kButtonRect));
    btnCadastrar->setFocus();
    connect(btnCadastrar, &QPushButton::clicked, this, [this] { FMain.ButtonPressed(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt delivers the first show event before the window is mapped.
    FMain.Shown();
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

std::string QtApplicationTitle(const QString& executablePath) {
    return ApplicationTitle(
        QFileInfo(executablePath).fileName().toStdString(), [](std::string_view text) {
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                .toLower()
                .toStdString();
        });
}

} // namespace app
