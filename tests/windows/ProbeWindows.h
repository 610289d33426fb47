#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace probe {

// The visible top-level windows, topmost first.
std::vector<HWND> VisibleWindows();

// The topmost visible top-level window whose caption is exactly `caption`, or null.
HWND FindVisibleWindow(std::wstring_view caption);

std::wstring CaptionOf(HWND window);

// A control's text as accessibility tools read it: WM_GETTEXT, which works across processes,
// sent with a time-out so that a hung program cannot hang the probe.
std::wstring TextOf(HWND control);

std::wstring ClassOf(HWND window);

DWORD ProcessOf(HWND window);

// The window's properties, one "name=value" line each, then a "child ..." line for each child
// window, with its rectangle in the window's client coordinates.
std::vector<std::string> Describe(HWND window);

// The visible child window whose text is `text` (an '&' marking a shortcut letter does not
// count), or null.
HWND FindChildByText(HWND window, std::wstring_view text);

// Makes the window the foreground window and waits until it is; false when it never became so.
bool BringToForeground(HWND window);

// Moves the cursor to the centre of the control and clicks the left button there; the screen
// point clicked, or nothing when another window covers that point or the input was refused.
std::optional<POINT> ClickCentre(HWND control);

// Presses and releases one key; false when the input was refused.
bool PressKey(WORD virtualKey);

// The dots per inch of the window's monitor as the window sees them, or of the system when
// `window` is null; 0 when the system cannot tell.
unsigned DotsPerInch(HWND window);

} // namespace probe
