#pragma once

#include "app/MainWindowView.h"
#include "app/UMain.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The main window on plain Win32: a fixed-size window with a static status line and a push
// button, laid out for its monitor's resolution. It shows the boxes and the busy cursor, and
// hands its creation, its first show, each press and each request to close it to the window logic
// it owns. One per thread.
class Win32MainWindow : private MainWindowView {
public:
    // Makes the window, hidden. Throws std::runtime_error with Windows' own message when it
    // refuses the window or a control.
    Win32MainWindow(HINSTANCE instance, std::vector<std::filesystem::path> connectionFileCandidates,
                    std::string applicationTitle);
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    // Settles the status, shows the window and runs the message loop until the window is
    // closed. Returns the program's exit code.
    int Run();

    TFMain& Logic() { return FMain; }
    HWND Handle() const { return window_; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // Font and control positions for `dpi`.
    void LayOut(UINT dpi);
    void PlaceAtScreenCentre(UINT dpi);

    void SetStatusText(const std::string& text) override;
    void SetButtonEnabled(bool enabled) override;
    void ShowMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    void SetBusy(bool busy) override;
    void CloseWindow() override;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HWND statusLine_ = nullptr;
    HWND button_ = nullptr;
    HFONT font_ = nullptr;
    HCURSOR cursorBeforeBusy_ = nullptr;
    // Whether closing the window ends the message loop: once Run() has shown it.
    bool endsTheProgram_ = false;
    TFMain FMain;
};

// The running program's own file, from Windows rather than from the command line.
std::filesystem::path ExecutablePath();

// UTF-8 text lowered as Windows lowers it.
std::string Win32LowerCase(std::string_view utf8);

} // namespace app
