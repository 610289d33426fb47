#include "strings/CodePoints.h"

namespace strings {

namespace {

// What a lead byte announces: the length of its character, and the range its second byte lies
// in, which rules out overlong forms, surrogates and code points above U+10FFFF (RFC 3629). A
// byte that leads no character announces one byte.
struct Lead {
    std::size_t length;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

Lead LeadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2};
    }
    if (byte == 0xE0) {
        return {3, 0xA0};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3};
    }
    if (byte == 0xF0) {
        return {4, 0x90};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {1};
}

// How many bytes from `position` on belong to the character that its lead announces, up to the
// end of the text: the whole length for a whole character.
std::size_t FittingBytes(std::string_view utf8, std::size_t position, const Lead& lead) {
    std::size_t fitting = 1;
    while (fitting < lead.length && position + fitting < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[position + fitting]);
        const bool fits = fitting == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh
                                       : (byte & 0xC0) == 0x80;
        if (!fits) {
            break;
        }
        ++fitting;
    }
    return fitting;
}

} // namespace

std::size_t CharacterLength(std::string_view utf8, std::size_t position) {
    const Lead lead = LeadOf(static_cast<unsigned char>(utf8[position]));
    return FittingBytes(utf8, position, lead) == lead.length ? lead.length : 1;
}

std::size_t CutCharacterLength(std::string_view utf8, std::size_t position) {
    const Lead lead = LeadOf(static_cast<unsigned char>(utf8[position]));
    const std::size_t fitting = FittingBytes(utf8, position, lead);
    return lead.length > 1 && fitting < lead.length && position + fitting == utf8.size() ? fitting
                                                                                         : 0;
}

std::size_t Utf16PrefixLength(std::string_view utf8, std::size_t count) {
    std::size_t position = 0;
    std::size_t units = 0;
    while (position < utf8.size()) {
        const std::size_t length = CharacterLength(utf8, position);
        const std::size_t width = length == 4 ? 2 : 1;
        if (units + width > count) {
            break;
        }
        units += width;
        position += length;
    }
    return position;
}

void AppendCodePoint(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace strings
