#include "text/Utf8Repair.h"

#include "text/CodePoints.h"

#include <array>
#include <optional>

namespace text {
namespace {

// Windows-1252 where it differs from Latin-1; the five codes it leaves undefined keep their own
// value, as Windows' own conversion does.
constexpr std::array<char16_t, 32> kWindows1252From80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t position = 0; position < bytes.size();) {
        const std::size_t length = CharacterLength(bytes, position);
        if (length == 1 && static_cast<unsigned char>(bytes[position]) >= 0x80) {
            return false;
        }
        position += length;
    }
    return true;
}

// The byte length of the character cut short that starts `bytes`: a lead byte followed by fewer
// continuation bytes than it announces; 0 when `bytes` does not start with one.
std::size_t CutCharacterLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t announced = lead >= 0xF0 && lead <= 0xF4   ? 4
                                  : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xC2 && lead <= 0xDF ? 2
                                                                 : 0;
    std::size_t length = 1;
    while (length < announced && length < bytes.size() &&
           IsContinuation(static_cast<unsigned char>(bytes[length]))) {
        ++length;
    }
    return announced != 0 && length < announced ? length : 0;
}

// `bytes` without its characters cut short, provided that it is UTF-8 otherwise and holds at
// least one whole character beyond ASCII: nothing else tells a cut character from a Latin-1
// letter.
std::optional<std::string> WithoutCutCharacters(std::string_view bytes) {
    std::string kept;
    bool wholeMultiByte = false;
    for (std::size_t position = 0; position < bytes.size();) {
        const std::size_t length = CharacterLength(bytes, position);
        if (length > 1) {
            wholeMultiByte = true;
        } else if (static_cast<unsigned char>(bytes[position]) >= 0x80) {
            const std::size_t cut = CutCharacterLength(bytes.substr(position));
            if (cut == 0) {
                return std::nullopt;
            }
            position += cut;
            continue;
        }
        kept.append(bytes.substr(position, length));
        position += length;
    }
    if (!wholeMultiByte) {
        return std::nullopt;
    }
    return kept;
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
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    if (std::optional<std::string> kept = WithoutCutCharacters(bytes)) {
        return *std::move(kept);
    }
    return FromWindows1252(bytes);
}

} // namespace text
