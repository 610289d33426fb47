#include "strings/Utf8Repair.h"

#include "strings/CodePoints.h"

#include <algorithm>
#include <array>

namespace strings {
namespace {

// Windows-1252 where it differs from Latin-1; the five codes it leaves undefined keep their own
// value, as Windows' own conversion does.
constexpr std::array<char16_t, 32> kWindows1252From80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the longest start of `bytes` that is well-formed UTF-8.
std::size_t WellFormedLength(std::string_view bytes) {
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t length = CharacterLength(bytes, position);
        if (length == 1 && static_cast<unsigned char>(bytes[position]) >= 0x80) {
            break;
        }
        position += length;
    }
    return position;
}

std::string FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t codePoint =
            byte >= 0x80 && byte <= 0x9F ? kWindows1252From80[byte - 0x80] : byte;
        AppendCodePoint(out, codePoint);
    }
    return out;
}

} // namespace

std::string RepairedUtf8(std::string_view bytes) {
    const std::size_t wellFormed = WellFormedLength(bytes);
    if (wellFormed == bytes.size()) {
        return std::string(bytes);
    }
    // A character cut short by the end stands for UTF-8 only after a whole character beyond
    // ASCII: nothing else tells it from a Latin-1 letter.
    const std::string_view whole = bytes.substr(0, wellFormed);
    const bool beyondAscii = std::any_of(
        whole.begin(), whole.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (beyondAscii && CutCharacterLength(bytes, wellFormed) != 0) {
        return std::string(whole);
    }
    return FromWindows1252(bytes);
}

} // namespace strings
