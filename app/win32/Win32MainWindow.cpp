#include "app/win32/Win32MainWindow.h"

#include "app/MainWindowLayout.h"
#include "app/win32/Dpi.h"
#include "app/win32/MessageBoxes.h"
#include "platform/SystemErrorText.h"
#include "platform/Utf16.h"
#include "text/OperatorTexts.h"

#include <stdexcept>

namespace app {

using platform::Narrow;
using platform::Widen;

namespace {

constexpr const wchar_t* kWindowClass = L"TFMain";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
// Not IDOK: Windows sends IDOK for Enter even while the button is disabled.
constexpr int kButtonId = 100;

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("RegisterClassExW failed");
    }
}

HFONT LayoutFont(UINT dpi) {
    // The layout's font height is given in points; Windows wants pixels, negative for the
    // character height rather than the cell's.
    const int height = -MulDiv(kFontPointSize, static_cast<int>(dpi), 72);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Widen(kFontFace).c_str());
}

void Place(HWND control, const LayoutRect& rect, UINT dpi) {
    MoveWindow(control, Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.width, dpi),
               Scaled(rect.height, dpi), TRUE);
}

[[noreturn]] void ThrowWindowsError(const char* call) {
    throw std::runtime_error(std::string(call) + ": " + platform::SystemErrorText(GetLastError()));
}

RECT PrimaryWorkArea() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

} // namespace

Win32MainWindow::Win32MainWindow(HINSTANCE instance,
                                 std::vector<std::filesystem::path> connectionFileCandidates,
                                 std::string applicationTitle)
    : instance_(instance),
      FMain(*this, std::move(connectionFileCandidates), std::move(applicationTitle)) {
    RegisterWindowClass(instance_, &Win32MainWindow::WindowProcedure);
    // Made on the screen it is centred on, so that it is laid out for that screen's dpi.
    const RECT area = PrimaryWorkArea();
    window_ =
        CreateWindowExW(kWindowExStyle, kWindowClass, Widen(text::kWindowCaption).c_str(),
                        kWindowStyle, area.left, area.top, 1, 1, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) {
        ThrowWindowsError("CreateWindowExW");
    }
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(window_);
        throw;
    }
    const UINT dpi = WindowDpi(window_);
    LayOut(dpi);
    PlaceAtScreenCentre(dpi);
    FMain.Created();
}

Win32MainWindow::~Win32MainWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

void Win32MainWindow::CreateControls() {
    statusLine_ =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, 0, 0,
                        0, window_, nullptr, instance_, nullptr);
    if (statusLine_ == nullptr) {
        ThrowWindowsError("CreateWindowExW (STATIC)");
    }
    // The button is the window's first and only tab stop.
    button_ = CreateWindowExW(0, L"BUTTON", Widen(text::kButtonCaption).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                              window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)),
                              instance_, nullptr);
    if (button_ == nullptr) {
        ThrowWindowsError("CreateWindowExW (BUTTON)");
    }
}

void Win32MainWindow::LayOut(UINT dpi) {
    const HFONT previous = font_;
    font_ = LayoutFont(dpi);
    for (const HWND control : {statusLine_, button_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    if (previous != nullptr) {
        DeleteObject(previous);
    }
    Place(statusLine_, kStatusLineRect, dpi);
    Place(button_, kButtonRect, dpi);
}

void Win32MainWindow::PlaceAtScreenCentre(UINT dpi) {
    const SIZE frame =
        WindowSizeForClient(kClientWidth, kClientHeight, kWindowStyle, kWindowExStyle, dpi);
    const RECT area = PrimaryWorkArea();
    SetWindowPos(window_, nullptr, area.left + (area.right - area.left - frame.cx) / 2,
                 area.top + (area.bottom - area.top - frame.cy) / 2, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int Win32MainWindow::Run() {
    endsTheProgram_ = true;
    FMain.Shown();
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetFocus(button_);

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, Enter and Space work as in a dialog.
        if (window_ == nullptr || !IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK Win32MainWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32MainWindow*>(creation->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception may cross back into Windows.
    try {
        return self->Handle(window, message, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT Win32MainWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
            FMain.ButtonPressed();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // Coming back from a box, the keyboard goes to the button again.
        if (IsWindowEnabled(button_)) {
            SetFocus(button_);
        }
        return 0;
    case WM_CTLCOLORSTATIC: {
        const auto context = reinterpret_cast<HDC>(wParam);
        SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(context, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DPICHANGED: {
        const UINT dpi = HIWORD(wParam);
        LayOut(dpi);
        // Where Windows suggests, at the size the client area needs at the new dpi.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        const SIZE frame =
            WindowSizeForClient(kClientWidth, kClientHeight, kWindowStyle, kWindowExStyle, dpi);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        // Closed later by the logic when a handler is still running (during a press, from a
        // box's own message loop): destroying the window now would take the box with it.
        if (!FMain.CloseRequested()) {
            return 0;
        }
        break;
    case WM_DESTROY:
        if (endsTheProgram_) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32MainWindow::SetStatusText(const std::string& text) {
    SetWindowTextW(statusLine_, Widen(text).c_str());
}

void Win32MainWindow::SetButtonEnabled(bool enabled) {
    EnableWindow(button_, enabled ? TRUE : FALSE);
}

void Win32MainWindow::ShowMessage(const std::string& text, const std::string& caption,
                                  MessageIcon icon) {
    MessageBoxW(GetActiveWindow(), Widen(text).c_str(), Widen(caption).c_str(),
                MB_OK | MessageBoxIcon(icon));
}

void Win32MainWindow::SetBusy(bool busy) {
    // Nothing is dispatched while statements run, so the cursor set here stays until they end.
    if (busy) {
        cursorBeforeBusy_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    } else {
        SetCursor(cursorBeforeBusy_);
    }
}

void Win32MainWindow::CloseWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

std::filesystem::path ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            throw std::runtime_error("GetModuleFileNameW failed");
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string Win32LowerCase(std::string_view utf8) {
    std::wstring wide = Widen(utf8);
    CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Narrow(wide);
}

} // namespace app
