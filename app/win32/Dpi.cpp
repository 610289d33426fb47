#include "app/win32/Dpi.h"

#include "app/MainWindowLayout.h"

#include <cstring>

namespace app {
namespace {

// The per-monitor calls exist only on newer Windows; looked up at run time, so the program
// still starts on older ones and imports nothing beyond what every Windows has.
template <typename Function> Function ModuleFunction(HMODULE module, const char* name) {
    Function function = nullptr;
    if (module != nullptr) {
        const FARPROC found = GetProcAddress(module, name);
        static_assert(sizeof found == sizeof function);
        std::memcpy(&function, &found, sizeof function);
    }
    return function;
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

constexpr int kEffectiveDpi = 0;

UINT MonitorDpi(HWND window) {
    // shcore is loaded from the system folder only, never from the program's own.
    const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (shcore == nullptr) {
        return 0;
    }
    UINT dpi = 0;
    if (const auto getDpiForMonitor =
            ModuleFunction<GetDpiForMonitorFunction>(shcore, "GetDpiForMonitor")) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        if (SUCCEEDED(getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                       kEffectiveDpi, &dpiX, &dpiY))) {
            dpi = dpiY;
        }
    }
    FreeLibrary(shcore);
    return dpi;
}

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

} // namespace

UINT WindowDpi(HWND window) {
    static const auto getDpiForWindow =
        ModuleFunction<GetDpiForWindowFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    if (const UINT dpi = MonitorDpi(window); dpi != 0) {
        return dpi;
    }
    return SystemDpi();
}

int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), kLayoutDpi);
}

SIZE WindowSizeForClient(int width, int height, DWORD style, DWORD exStyle, UINT dpi) {
    RECT rect{0, 0, Scaled(width, dpi), Scaled(height, dpi)};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace app
