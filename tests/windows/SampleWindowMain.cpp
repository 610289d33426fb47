// A plain Win32 window of the shape the probe is made to read: a status line, a button that
// shows a message box and counts the boxes closed, and a disabled button. The probe's own test
// drives it.

#include <string>
#include <windows.h>

namespace {

constexpr int kStatusId = 100;
constexpr int kShowId = 101;
constexpr int kDisabledId = 102;
constexpr int kClientWidth = 420;
constexpr int kClientHeight = 160;

int boxesClosed = 0;

void AddControls(HWND window) {
    CreateWindowExW(0, L"STATIC", L"Situação: aguardando o botão",
                    WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 20, 400, 24, window,
                    reinterpret_cast<HMENU>(kStatusId), nullptr, nullptr);
    CreateWindowExW(0, L"BUTTON", L"Mostrar aviso",
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 110, 70, 200, 30, window,
                    reinterpret_cast<HMENU>(kShowId), nullptr, nullptr);
    const HWND disabled = CreateWindowExW(
        0, L"BUTTON", L"Desativado", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 110, 115, 200, 30,
        window, reinterpret_cast<HMENU>(kDisabledId), nullptr, nullptr);
    EnableWindow(disabled, FALSE);
}

void ShowTheBox(HWND window) {
    MessageBoxW(window, L"Credenciadora cadastrada com sucesso.\nId: 7", L"Atenção",
                MB_OK | MB_ICONINFORMATION);
    ++boxesClosed;
    SetDlgItemTextW(window, kStatusId,
                    (L"Avisos fechados: " + std::to_wstring(boxesClosed)).c_str());
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        AddControls(window);
        return 0;
    case WM_ACTIVATE:
        // As a dialog does, the button takes the keys whenever the window is active.
        if (LOWORD(wParam) != WA_INACTIVE) {
            SetFocus(GetDlgItem(window, kShowId));
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kShowId && HIWORD(wParam) == BN_CLICKED) {
            ShowTheBox(window);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"CrdSampleWindow";
    RegisterClassW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const HWND window = CreateWindowExW(
        0, windowClass.lpszClassName, L"Exemplo: credenciadora REDE (ELO Benefícios)", style,
        CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
        nullptr, instance, nullptr);
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
