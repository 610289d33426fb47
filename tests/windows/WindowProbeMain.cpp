// Reads a running program's windows the way accessibility tools do, for the end-to-end tests
// under Wine (run in the same prefix and on the same X display as the program under test).
//
//   crd-window-probe COMMAND ARGUMENTS [--wait MS] [--hex]
//     window CAPTION        the window's properties, then a line for each child window
//     gone CAPTION          succeeds once no visible window has that caption
//     click CAPTION TEXT    clicks the window's child with that text (a button) with the mouse
//     key CAPTION KEY       presses a key at the window: a virtual-key code (13, 0x0D) or
//                           RETURN, ESCAPE, SPACE, TAB
//     close CAPTION         asks the window to close, as its close box does
//     list                  every visible top-level window
//     dpi                   the system's dots per inch
//     echo TEXT...          the texts as the probe received them
//
// A caption names a visible top-level window by its whole text; the topmost one wins. --wait
// looks again and again for up to MS milliseconds (default 0) until the window (and the child)
// is there, or for `gone` until it is not. Output is UTF-8, one "name=value" line each; texts
// show CR and LF as \r and \n. Exit status: 0 done, 1 not there within the wait, 2 bad usage,
// 3 the window would not come to the front or the system refused the input.
//
// Wine turns the UTF-8 command line into UTF-16 through the Unix locale, and without a UTF-8
// locale it loses every accented letter: run the probe with LC_ALL=C.UTF-8, or give the texts
// with --hex as the hex of their UTF-8 bytes ("41C3A7" for "Aç").

#include "tests/windows/ProbeText.h"
#include "tests/windows/ProbeWindows.h"

#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace probe {
namespace {

constexpr int kDone = 0;
constexpr int kNotThere = 1;
constexpr int kBadUsage = 2;
constexpr int kRefused = 3;

struct Arguments {
    std::wstring command;
    std::vector<std::wstring> texts;
    ULONGLONG waitMilliseconds = 0;
};

std::optional<ULONGLONG> Milliseconds(const std::wstring& text) {
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(text.c_str(), &end, 10);
    if (text.empty() || *end != L'\0' || value > 24ull * 3600 * 1000) {
        return std::nullopt;
    }
    return value;
}

std::optional<Arguments> Parse(int argc, wchar_t* argv[]) {
    Arguments arguments;
    bool hex = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"--hex") {
            hex = true;
        } else if (argument == L"--wait") {
            const auto wait = i + 1 < argc ? Milliseconds(argv[++i]) : std::nullopt;
            if (!wait) {
                return std::nullopt;
            }
            arguments.waitMilliseconds = *wait;
        } else if (arguments.command.empty()) {
            arguments.command = argument;
        } else {
            arguments.texts.push_back(argument);
        }
    }
    if (hex) {
        for (auto& text : arguments.texts) {
            const auto decoded = FromHexUtf8(text);
            if (!decoded) {
                return std::nullopt;
            }
            text = *decoded;
        }
    }
    return arguments;
}

// Asks `look` until it finds something or the wait is over; it is always asked at least once.
HWND WaitFor(ULONGLONG waitMilliseconds, const std::function<HWND()>& look) {
    const ULONGLONG deadline = GetTickCount64() + waitMilliseconds;
    for (;;) {
        if (const HWND found = look()) {
            return found;
        }
        if (GetTickCount64() >= deadline) {
            return nullptr;
        }
        Sleep(50);
    }
}

std::optional<WORD> VirtualKey(const std::wstring& name) {
    const struct {
        const wchar_t* name;
        WORD key;
    } kNames[] = {
        {L"RETURN", VK_RETURN}, {L"ESCAPE", VK_ESCAPE}, {L"SPACE", VK_SPACE}, {L"TAB", VK_TAB}};
    for (const auto& named : kNames) {
        if (name == named.name) {
            return named.key;
        }
    }
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(name.c_str(), &end, 0);
    if (name.empty() || *end != L'\0' || value == 0 || value > 0xFE) {
        return std::nullopt;
    }
    return static_cast<WORD>(value);
}

std::string Point(POINT point) {
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

int DescribeWindow(const Arguments& arguments) {
    const HWND window =
        WaitFor(arguments.waitMilliseconds, [&] { return FindVisibleWindow(arguments.texts[0]); });
    if (window == nullptr) {
        return kNotThere;
    }
    for (const auto& line : Describe(window)) {
        PrintLine(line);
    }
    return kDone;
}

int WaitUntilGone(const Arguments& arguments) {
    static const HWND kNone = reinterpret_cast<HWND>(-1);
    const HWND gone = WaitFor(arguments.waitMilliseconds, [&] {
        return FindVisibleWindow(arguments.texts[0]) == nullptr ? kNone : nullptr;
    });
    return gone == kNone ? kDone : kNotThere;
}

int Click(const Arguments& arguments) {
    HWND window = nullptr;
    const HWND control = WaitFor(arguments.waitMilliseconds, [&]() -> HWND {
        window = FindVisibleWindow(arguments.texts[0]);
        return window == nullptr ? nullptr : FindChildByText(window, arguments.texts[1]);
    });
    if (control == nullptr) {
        return kNotThere;
    }
    if (!BringToForeground(window)) {
        return kRefused;
    }
    const auto clicked = ClickCentre(control);
    if (!clicked) {
        return kRefused;
    }
    PrintLine("clicked=" + Point(*clicked));
    return kDone;
}

int PressKeyAt(const Arguments& arguments) {
    const auto key = VirtualKey(arguments.texts[1]);
    if (!key) {
        return kBadUsage;
    }
    const HWND window =
        WaitFor(arguments.waitMilliseconds, [&] { return FindVisibleWindow(arguments.texts[0]); });
    if (window == nullptr) {
        return kNotThere;
    }
    if (!BringToForeground(window) || !PressKey(*key)) {
        return kRefused;
    }
    PrintLine("key=" + std::to_string(*key));
    return kDone;
}

int Close(const Arguments& arguments) {
    const HWND window =
        WaitFor(arguments.waitMilliseconds, [&] { return FindVisibleWindow(arguments.texts[0]); });
    if (window == nullptr) {
        return kNotThere;
    }
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) {
        return kRefused;
    }
    PrintLine("closed=" + HexNumber(reinterpret_cast<UINT_PTR>(window)));
    return kDone;
}

int List(const Arguments&) {
    for (const HWND window : VisibleWindows()) {
        PrintLine("hwnd=" + HexNumber(reinterpret_cast<UINT_PTR>(window)) +
                  " pid=" + std::to_string(ProcessOf(window)) + " class=" + Utf8(ClassOf(window)) +
                  " caption=" + OneLine(CaptionOf(window)));
    }
    return kDone;
}

int SystemDotsPerInch(const Arguments&) {
    PrintLine("dpi=" + std::to_string(DotsPerInch(nullptr)));
    return kDone;
}

int Echo(const Arguments& arguments) {
    for (const auto& text : arguments.texts) {
        PrintLine(OneLine(text));
    }
    return kDone;
}

int Usage() {
    PrintErrorLine("usage: crd-window-probe window|gone|close CAPTION | click CAPTION TEXT | "
                   "key CAPTION KEY | list | dpi | echo TEXT... [--wait MS] [--hex]");
    return kBadUsage;
}

// Coordinates in physical pixels, as the program under test, aware of its monitor's scale,
// sees its own windows.
void AwareOfEachMonitorsScale() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    const HANDLE perMonitorAwareV2 = reinterpret_cast<HANDLE>(-4);
    if (setContext == nullptr || !setContext(perMonitorAwareV2)) {
        SetProcessDPIAware();
    }
}

} // namespace
} // namespace probe

int wmain(int argc, wchar_t* argv[]) {
    using namespace probe;
    const auto arguments = Parse(argc, argv);
    if (!arguments) {
        return Usage();
    }
    const struct {
        const wchar_t* name;
        std::size_t texts;
        int (*run)(const Arguments&);
    } kCommands[] = {
        {L"window", 1, DescribeWindow}, {L"gone", 1, WaitUntilGone}, {L"click", 2, Click},
        {L"key", 2, PressKeyAt},        {L"close", 1, Close},        {L"list", 0, List},
        {L"dpi", 0, SystemDotsPerInch},
    };
    AwareOfEachMonitorsScale();
    if (arguments->command == L"echo") {
        return Echo(*arguments);
    }
    for (const auto& command : kCommands) {
        if (arguments->command == command.name && arguments->texts.size() == command.texts) {
            return command.run(*arguments);
        }
    }
    return Usage();
}
