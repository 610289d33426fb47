// The program's resource script, linked into this test program: its manifest and its version.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

std::string ManifestText() {
    const HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (resource == nullptr) {
        return {};
    }
    const HGLOBAL loaded = LoadResource(nullptr, resource);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return std::string(bytes, SizeofResource(nullptr, resource));
}

std::vector<char> OwnVersionInfo() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeW(path, &ignored));
    if (info.empty() ||
        !GetFileVersionInfoW(path, 0, static_cast<DWORD>(info.size()), info.data())) {
        info.clear();
    }
    return info;
}

std::wstring VersionString(std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(LR"(\StringFileInfo\041604E4\)") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length)) {
        return L"(none)";
    }
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(WindowsResources, ManifestAsksForPerMonitorDpiCommonControlsSixAndNoElevation) {
    const std::string manifest = ManifestText();
    EXPECT_NE(
        manifest.find(
            "<dpiAware "
            "xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">True/PM</dpiAware>"),
        std::string::npos);
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

TEST(WindowsResources, VersionIsOneZeroZeroZeroWithNoOtherStrings) {
    std::vector<char> info = OwnVersionInfo();
    ASSERT_FALSE(info.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(VersionString(info, L"FileVersion"), L"1.0.0.0");
    EXPECT_EQ(VersionString(info, L"ProductVersion"), L"1.0.0.0");
    for (const wchar_t* other : {L"CompanyName", L"FileDescription", L"ProductName",
                                 L"InternalName", L"OriginalFilename", L"LegalCopyright"}) {
        EXPECT_EQ(VersionString(info, other), L"(none)") << "unexpected version string";
    }
}

} // namespace
