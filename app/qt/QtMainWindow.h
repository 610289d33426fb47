#pragma once

#include "app/MainWindowView.h"
#include "app/UMain.h"

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;

namespace app {

// The main window on Qt: draws the status line and the button, shows the boxes and the busy
// cursor, and hands its creation, its first show, each press and each request to close it to the
// window logic it owns.
class QtMainWindow : public QWidget, private MainWindowView, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    QtMainWindow(std::vector<std::filesystem::path> connectionFileCandidates,
                 std::string applicationTitle, QWidget* parent = nullptr);
    ~QtMainWindow() override;

    TFMain& Logic() { return FMain; }

    QLabel* lblInfo = nullptr;
    QPushButton* btnCadastrar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetStatusText(const std::string& text) override;
    void SetButtonEnabled(bool enabled) override;
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    void SetBusy(bool busy) override;
    void CloseWindow() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X11 atoms of the close request the title bar sends; 0 on other platforms.
    uint32_t wmProtocols_ = 0;
    uint32_t wmDeleteWindow_ = 0;
    TFMain FMain;
};

// UTF-8 text lowered as Qt lowers it.
std::string QtLowerCase(std::string_view utf8);

} // namespace app
