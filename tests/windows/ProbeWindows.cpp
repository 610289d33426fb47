#include "tests/windows/ProbeWindows.h"

#include "tests/windows/ProbeText.h"

namespace probe {
namespace {

// How long a window gets to answer WM_GETTEXT, and to come to the foreground.
constexpr UINT kAnswerMilliseconds = 2000;
constexpr ULONGLONG kForegroundMilliseconds = 3000;

std::string Size(const RECT& rect) {
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

std::string Placed(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + Size(rect);
}

std::string Flag(bool value) {
    return value ? "1" : "0";
}

BOOL CALLBACK AddWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

BOOL CALLBACK AddVisibleWindow(HWND window, LPARAM windows) {
    return IsWindowVisible(window) ? AddWindow(window, windows) : TRUE;
}

std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(window, AddWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        return nullptr;
    }
    return info.hwndFocus;
}

std::string ChildLine(HWND window, HWND child, HWND focus) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return "child class=" + Utf8(ClassOf(child)) + " id=" + std::to_string(GetDlgCtrlID(child)) +
           " text=" + OneLine(TextOf(child)) + " enabled=" + Flag(IsWindowEnabled(child)) +
           " visible=" + Flag(IsWindowVisible(child)) + " focused=" + Flag(child == focus) +
           " rect=" + Placed(rect) + " style=" + HexNumber(GetWindowLongW(child, GWL_STYLE));
}

std::wstring WithoutShortcutMarks(std::wstring_view text) {
    std::wstring plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

bool SendInputs(std::vector<INPUT> inputs) {
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) ==
           inputs.size();
}

INPUT MouseButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

INPUT Key(WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = flags;
    return input;
}

} // namespace

std::vector<HWND> VisibleWindows() {
    std::vector<HWND> windows;
    EnumWindows(AddVisibleWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND FindVisibleWindow(std::wstring_view caption) {
    for (const HWND window : VisibleWindows()) {
        if (CaptionOf(window) == caption) {
            return window;
        }
    }
    return nullptr;
}

std::wstring CaptionOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring TextOf(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMilliseconds,
                             &length)) {
        return CaptionOf(control);
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(),
                             reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             kAnswerMilliseconds, &copied)) {
        return CaptionOf(control);
    }
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256];
    return std::wstring(name, static_cast<std::size_t>(GetClassNameW(window, name, 256)));
}

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

std::vector<std::string> Describe(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    RECT placed{};
    GetWindowRect(window, &placed);
    std::vector<std::string> lines = {
        "hwnd=" + HexNumber(reinterpret_cast<UINT_PTR>(window)),
        "caption=" + OneLine(CaptionOf(window)),
        "class=" + Utf8(ClassOf(window)),
        "client=" + Size(client),
        "window=" + Placed(placed),
        "style=" + HexNumber(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE))),
        "exstyle=" + HexNumber(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE))),
        "enabled=" + Flag(IsWindowEnabled(window)),
        "visible=" + Flag(IsWindowVisible(window)),
        "active=" + Flag(GetForegroundWindow() == window),
        "owner=" + HexNumber(reinterpret_cast<UINT_PTR>(GetWindow(window, GW_OWNER))),
        "pid=" + std::to_string(ProcessOf(window)),
    };
    if (const unsigned dpi = DotsPerInch(window)) {
        lines.push_back("dpi=" + std::to_string(dpi));
    }
    const HWND focus = FocusOf(window);
    for (const HWND child : ChildrenOf(window)) {
        lines.push_back(ChildLine(window, child, focus));
    }
    return lines;
}

HWND FindChildByText(HWND window, std::wstring_view text) {
    for (const HWND child : ChildrenOf(window)) {
        if (IsWindowVisible(child) && WithoutShortcutMarks(TextOf(child)) == text) {
            return child;
        }
    }
    return nullptr;
}

bool BringToForeground(HWND window) {
    const ULONGLONG deadline = GetTickCount64() + kForegroundMilliseconds;
    do {
        if (GetForegroundWindow() == window) {
            return true;
        }
        SetForegroundWindow(window);
        Sleep(20);
    } while (GetTickCount64() < deadline);
    return GetForegroundWindow() == window;
}

std::optional<POINT> ClickCentre(HWND control) {
    RECT rect{};
    if (!GetWindowRect(control, &rect)) {
        return std::nullopt;
    }
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // The click goes wherever the cursor is, so nothing else may stand over the control there.
    const HWND hit = WindowFromPoint(centre);
    if (hit != control && !IsChild(control, hit)) {
        return std::nullopt;
    }
    if (!SetCursorPos(centre.x, centre.y) ||
        !SendInputs({MouseButton(MOUSEEVENTF_LEFTDOWN), MouseButton(MOUSEEVENTF_LEFTUP)})) {
        return std::nullopt;
    }
    return centre;
}

bool PressKey(WORD virtualKey) {
    return SendInputs({Key(virtualKey, 0), Key(virtualKey, KEYEVENTF_KEYUP)});
}

unsigned DotsPerInch(HWND window) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (window != nullptr) {
        using ForWindow = UINT(WINAPI*)(HWND);
        if (const auto forWindow = reinterpret_cast<ForWindow>(
                reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")))) {
            return forWindow(window);
        }
        return 0;
    }
    using ForSystem = UINT(WINAPI*)();
    if (const auto forSystem = reinterpret_cast<ForSystem>(
            reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForSystem")))) {
        return forSystem();
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<unsigned>(dpi);
}

} // namespace probe
