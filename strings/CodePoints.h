#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace strings {

// Byte offset just past the first `count` characters of UTF-8 text, counted as the platform's
// UTF-16 strings count them (a character beyond U+FFFF takes two). Never splits a character; a
// byte that is not valid UTF-8 counts as one character.
std::size_t Utf16PrefixLength(std::string_view utf8, std::size_t count);

// Byte length of the character that starts at `position`: of a well-formed UTF-8 character (RFC
// 3629: no overlong form, no surrogate, nothing above U+10FFFF), or 1 for any other byte.
std::size_t CharacterLength(std::string_view utf8, std::size_t position);

// Byte length of the character cut short by the end of the text that starts at `position`: a lead
// byte and the bytes after it up to the end, fewer than it announces, that a well-formed
// character could go on from. 0 when the bytes from `position` on are no such thing.
std::size_t CutCharacterLength(std::string_view utf8, std::size_t position);

// The UTF-8 form of one code point from 0 to 0x10FFFF.
void AppendCodePoint(std::string& out, char32_t codePoint);

} // namespace strings
