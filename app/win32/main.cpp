#include "app/win32/Utf16.h"
#include "app/win32/Win32MainWindow.h"
#include "settings/ConnectionFile.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The manifest asks for version 6 of the common controls; this loads them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        // The program's own folder comes from the running executable, never from its arguments.
        const std::filesystem::path executable = app::ExecutablePath();
        app::Win32MainWindow FMain(
            instance,
            settings::ConnectionFileCandidates(executable.parent_path(),
                                               settings::HostSystemConnectionFiles()),
            app::Win32ApplicationTitle(executable));
        return FMain.Run();
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, app::Widen(error.what()).c_str(), nullptr, MB_OK | MB_ICONERROR);
        return 1;
    }
}
