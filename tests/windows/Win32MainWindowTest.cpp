// The Win32 window made in this process, looked at through the same calls accessibility tools
// use: its frame, its two controls, their font, and the layout after a change of resolution.

#include "app/win32/Win32MainWindow.h"

#include "app/WindowSetup.h"
#include "app/win32/MessageBoxes.h"
#include "platform/Utf16.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ChildRect {
    int left, top, width, height;
    bool operator==(const ChildRect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChildRect& rect) {
    return out << rect.left << "," << rect.top << " " << rect.width << "x" << rect.height;
}

// A control's rectangle in its parent's client coordinates.
ChildRect RectInParent(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

LOGFONTW FontOf(HWND control) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

class Win32Window : public testing::Test {
protected:
    // No connection file anywhere: nothing here is ever shown or pressed.
    app::Win32MainWindow window{GetModuleHandleW(nullptr), {}, "Teste"};
    HWND frame = window.Handle();
    HWND status = FindWindowExW(frame, nullptr, L"Static", nullptr);
    HWND button = FindWindowExW(frame, nullptr, L"Button", nullptr);
};

TEST_F(Win32Window, IsLaidOutAsDesignedAtNinetySixDotsPerInch) {
    ASSERT_NE(status, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(TextOf(frame), platform::Widen(text::kWindowCaption));
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, 289);
    EXPECT_EQ(client.bottom, 65);

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_FALSE(IsWindowVisible(frame)) << "shown before its status is settled";

    EXPECT_EQ(RectInParent(status), (ChildRect{8, 8, 273, 13}));
    EXPECT_EQ(TextOf(status), platform::Widen(text::kNotRegisteredStatus));
    EXPECT_EQ(GetWindowLongPtrW(status, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);

    EXPECT_EQ(RectInParent(button), (ChildRect{8, 33, 273, 25}));
    EXPECT_EQ(TextOf(button), platform::Widen(text::kButtonCaption));
    EXPECT_TRUE(IsWindowEnabled(button));
    const auto buttonStyle = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
    EXPECT_EQ(buttonStyle & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_NE(buttonStyle & WS_TABSTOP, 0u);

    for (const HWND control : {status, button}) {
        const LOGFONTW font = FontOf(control);
        EXPECT_EQ(font.lfHeight, -11) << ClassOf(control);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    }
}

TEST_F(Win32Window, IsLaidOutAgainWhenItsMonitorsResolutionChanges) {
    RECT suggested{100, 100, 100 + 440, 100 + 140};
    SendMessageW(frame, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(RectInParent(status), (ChildRect{12, 12, 410, 20}));
    EXPECT_EQ(RectInParent(button), (ChildRect{12, 50, 410, 38}));
    EXPECT_EQ(FontOf(status).lfHeight, -16);
    EXPECT_EQ(FontOf(button).lfHeight, -16);
    // Where Windows suggested, with the client area the layout needs at 144 dpi.
    RECT now;
    GetWindowRect(frame, &now);
    EXPECT_EQ(now.left, 100);
    EXPECT_EQ(now.top, 100);
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, 434);
    EXPECT_EQ(client.bottom, 98);
}

// The title of the program at `executable`, as its main makes it.
std::string TitleOf(const std::filesystem::path& executable) {
    return app::ProgramWindowSetup(executable, app::Win32LowerCase).applicationTitle;
}

TEST(Win32ApplicationTitle, LowersEveryCharacterAfterTheFirstAsWindowsDoes) {
    EXPECT_EQ(TitleOf(LR"(C:\Velmarotex\AÉB.exe)"), "Aéb");
    EXPECT_EQ(TitleOf(LR"(C:\Velmarotex\ÇÃO-ΣΩ.tar.gz)"), "Ção-σω");
    EXPECT_EQ(TitleOf(LR"(C:\Velmarotex\criar-credenciadora-rede.exe)"),
              "criar-credenciadora-rede");
}

TEST(Win32WindowSetup, SearchesBesideTheProgramFirst) {
    const app::WindowSetup setup =
        app::ProgramWindowSetup(LR"(D:\Caixa\criar-credenciadora-rede.exe)", app::Win32LowerCase);
    ASSERT_FALSE(setup.connectionFileCandidates.empty());
    EXPECT_EQ(setup.connectionFileCandidates.front().wstring(), LR"(D:\Caixa\connection.conf)");
}

struct IconCase {
    const char* name;
    app::MessageIcon icon;
    UINT style;
};

void PrintTo(const IconCase& icon, std::ostream* out) {
    *out << icon.name;
}

class Win32MessageBox : public testing::TestWithParam<IconCase> {};

TEST_P(Win32MessageBox, CarriesWindowsOwnIconOfItsKind) {
    EXPECT_EQ(app::MessageBoxIcon(GetParam().icon), GetParam().style);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, Win32MessageBox,
    testing::Values(IconCase{"Information", app::MessageIcon::Information, MB_ICONINFORMATION},
                    IconCase{"Warning", app::MessageIcon::Warning, MB_ICONWARNING},
                    IconCase{"Error", app::MessageIcon::Error, MB_ICONERROR}),
    [](const auto& info) { return info.param.name; });

} // namespace
