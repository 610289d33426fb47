#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Byte offset just past the first `count` characters of UTF-8 text, counted as the platform's
// UTF-16 strings count them (a character beyond U+FFFF takes two). Never splits a character; a
// byte that is not valid UTF-8 counts as one character.
std::size_t Utf16PrefixLength(std::string_view utf8, std::size_t count);

// Byte length of the character that starts at `position`.
std::size_t CharacterLength(std::string_view utf8, std::size_t position);

// The UTF-8 form of one code point from 0 to 0x10FFFF.
void AppendCodePoint(std::string& out, char32_t codePoint);

} // namespace text
