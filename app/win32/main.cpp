#include "app/win32/Utf16.h"
#include "app/win32/Win32MainWindow.h"
#include "settings/ConnectionFile.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

namespace {

// Only when the window itself cannot be made: everything after that goes to the window's own
// error report.
void ReportStartFailure(const std::string& reason, const std::string& caption) {
    const std::wstring text = app::Widen("Não foi possível abrir a janela do programa: " + reason);
    MessageBoxW(nullptr, text.c_str(), caption.empty() ? nullptr : app::Widen(caption).c_str(),
                MB_OK | MB_ICONERROR);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The manifest asks for version 6 of the common controls; this loads them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::string title;
    try {
        // The program's own folder comes from the running executable, never from its arguments.
        const std::filesystem::path executable = app::ExecutablePath();
        title = app::Win32ApplicationTitle(executable);
        app::Win32MainWindow FMain(
            instance,
            settings::ConnectionFileCandidates(executable.parent_path(),
                                               settings::HostSystemConnectionFiles()),
            title);
        return FMain.Run();
    } catch (const std::exception& error) {
        ReportStartFailure(error.what(), title);
    } catch (...) {
        ReportStartFailure("erro desconhecido", title);
    }
    return 1;
}
