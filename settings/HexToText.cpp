#include "settings/HexToText.h"

#include "strings/CodePoints.h"
#include "text/OperatorTexts.h"

#include <vector>

namespace settings {
namespace {

int HexDigitValue(std::string_view character) {
    if (character.size() != 1) {
        return -1;
    }
    const char c = character[0];
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Pairs are pairs of characters, not of bytes, so the text is split into characters first.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t length = strings::CharacterLength(text, position);
        characters.push_back(text.substr(position, length));
        position += length;
    }
    return characters;
}

} // namespace

std::string HexToText(std::string_view hex) {
    const std::vector<std::string_view> characters = Characters(hex);
    const std::size_t pairs = characters.size() / 2;
    std::string text;
    text.reserve(pairs);
    for (std::size_t k = 0; k < pairs; ++k) {
        const int high = HexDigitValue(characters[2 * k]);
        const int low = HexDigitValue(characters[2 * k + 1]);
        if (high < 0 || low < 0) {
            throw ConversionError(text::NotAHexPair(std::string(characters[2 * k]) +
                                                    std::string(characters[2 * k + 1])));
        }
        strings::AppendCodePoint(text, static_cast<char32_t>(high * 16 + low));
    }
    return text;
}

} // namespace settings
