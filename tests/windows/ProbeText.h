#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace probe {

std::string Utf8(std::wstring_view text);

// The UTF-16 form of UTF-8 text, or nothing when the bytes are not UTF-8.
std::optional<std::wstring> FromUtf8(std::string_view text);

// The text whose UTF-8 bytes are written in hex ("41C3A7" for "Aç"), or nothing when that is
// not an even run of hex digits making UTF-8.
std::optional<std::wstring> FromHexUtf8(std::wstring_view hex);

// A window text on one output line: CR and LF written as \r and \n.
std::string OneLine(std::wstring_view text);

std::string HexNumber(unsigned long long value);

// Writes the line and a line break to standard output as UTF-8 bytes, with no code page or C
// runtime conversion between.
void PrintLine(std::string_view line);

// The same on standard error.
void PrintErrorLine(std::string_view line);

} // namespace probe
