// The floor the Windows program's start is measured against: a bare Win32 window that connects
// with the same Connector/C build (TLS where the server offers it), runs the same lookup and only
// then shows itself. It reads the server's host, port, user, password and database, one per line,
// from floor.txt beside it.
// Built a second time with CRD_FLOOR_WITH_CONTROLS (and the program's manifest), it also holds a
// label and a button like the program's, so that what they cost shows apart.

#include "registration/Accreditor.h"

#include <windows.h>

#include <mysql.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::wstring FolderOfThisProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    std::ifstream settings(std::filesystem::path(FolderOfThisProgram() + L"floor.txt"));
    std::string host, port, user, password, database;
    std::getline(settings, host);
    std::getline(settings, port);
    std::getline(settings, user);
    std::getline(settings, password);
    std::getline(settings, database);

    MYSQL* mysql = mysql_init(nullptr);
    const unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    // The TLS a server offers, taken on the one connection as the program takes it.
    const my_bool tls = 1;
    mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &tls);
    if (!mysql_real_connect(mysql, host.c_str(), user.c_str(), password.c_str(), database.c_str(),
                            static_cast<unsigned>(std::stoul(port)), nullptr, 0)) {
        return 1;
    }
    const std::string_view lookup = registration::kLookupStatement;
    if (mysql_real_query(mysql, lookup.data(), lookup.size()) != 0) {
        return 1;
    }
    mysql_free_result(mysql_store_result(mysql));

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"Floor";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(
        0, L"Floor", L"Floor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
        CW_USEDEFAULT, 300, 100, nullptr, nullptr, instance, nullptr);
#ifdef CRD_FLOOR_WITH_CONTROLS
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    const HWND label = CreateWindowExW(0, L"STATIC", L"Credenciadora n\u00e3o cadastrada",
                                       WS_CHILD | WS_VISIBLE | SS_CENTER, 8, 8, 273, 13, window,
                                       nullptr, instance, nullptr);
    const HWND button = CreateWindowExW(0, L"BUTTON", L"Criar credenciadora",
                                        WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 8, 33, 273, 25,
                                        window, nullptr, instance, nullptr);
    for (const HWND control : {label, button}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
#endif
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    mysql_close(mysql);
    return 0;
}
