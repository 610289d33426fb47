#include "app/WindowSetup.h"
#include "app/win32/MessageBoxes.h"
#include "app/win32/Win32MainWindow.h"
#include "platform/Utf16.h"
#include "text/OperatorTexts.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

namespace {

// Only when the window itself cannot be made: everything after that goes to the window's own
// error report.
void ReportStartFailure(const std::string& reason, const std::string& caption) {
    const std::wstring message = platform::Widen(text::WindowNotMade(reason));
    MessageBoxW(nullptr, message.c_str(),
                caption.empty() ? nullptr : platform::Widen(caption).c_str(),
                MB_OK | app::MessageBoxIcon(app::MessageIcon::Error));
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The manifest asks for version 6 of the common controls; this loads them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::string title;
    try {
        // The program's own file comes from the running executable, never from its arguments.
        app::WindowSetup setup =
            app::ProgramWindowSetup(app::ExecutablePath(), app::Win32LowerCase);
        title = setup.applicationTitle;
        app::Win32MainWindow FMain(instance, std::move(setup.connectionFileCandidates),
                                   std::move(setup.applicationTitle));
        return FMain.Run();
    } catch (const std::exception& error) {
        ReportStartFailure(error.what(), title);
    } catch (...) {
        ReportStartFailure(std::string(text::kUnknownReason), title);
    }
    return 1;
}
