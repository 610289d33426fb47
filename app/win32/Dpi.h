#pragma once

#include <windows.h>

namespace app {

// The dots per inch the window is to be drawn at: its monitor's where Windows tells it (8.1 and
// later), the system's otherwise.
UINT WindowDpi(HWND window);

// `pixels` at 96 dots per inch, scaled to `dpi`.
int Scaled(int pixels, UINT dpi);

// The outer size of a window with these styles whose client area is `width` x `height` at
// `dpi`. The frame keeps the system's metrics: with the manifest's per-monitor awareness
// ("True/PM") Windows scales a window's client area, never its title bar and borders.
SIZE WindowSizeForClient(int width, int height, DWORD style, DWORD exStyle, UINT dpi);

} // namespace app
