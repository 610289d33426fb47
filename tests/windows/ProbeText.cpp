#include "tests/windows/ProbeText.h"

#include <cstdio>
#include <windows.h>

namespace probe {

std::string Utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    std::string out(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr);
    return out;
}

std::optional<std::wstring> FromUtf8(std::string_view text) {
    if (text.empty()) {
        return std::wstring();
    }
    const int length = static_cast<int>(text.size());
    const int needed =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring out(needed, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), needed);
    return out;
}

std::optional<std::wstring> FromHexUtf8(std::wstring_view hex) {
    const auto digit = [](wchar_t c) {
        if (c >= L'0' && c <= L'9') {
            return c - L'0';
        }
        if ((c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f')) {
            return (c | 0x20) - L'a' + 10;
        }
        return -1;
    };
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return FromUtf8(bytes);
}

std::string OneLine(std::wstring_view text) {
    std::wstring escaped;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            escaped += L"\\n";
        } else if (c == L'\r') {
            escaped += L"\\r";
        } else {
            escaped += c;
        }
    }
    return Utf8(escaped);
}

std::string HexNumber(unsigned long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return text;
}

namespace {

void WriteLine(DWORD stream, std::string_view line) {
    std::string bytes(line);
    bytes += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
}

} // namespace

void PrintLine(std::string_view line) {
    WriteLine(STD_OUTPUT_HANDLE, line);
}

void PrintErrorLine(std::string_view line) {
    WriteLine(STD_ERROR_HANDLE, line);
}

} // namespace probe
