#include "tests/windows/GeneratedProfileFiles.h"

#include "strings/CodePoints.h"
#include "tests/support/ConnectionFiles.h"

#include <cctype>
#include <random>
#include <string_view>
#include <utility>

namespace settings::testcases {
namespace {

// One file's text, built as bytes (UTF-8 for the characters beyond ASCII, with odd bytes
// mixed in), then laid down with its byte-order mark.
class ProfileFileMaker {
public:
    explicit ProfileFileMaker(std::mt19937& random) : random_(random) {}

    std::string File() {
        lineEnd_ = Pick({"\n", "\r\n", "\r", ""});
        // Most files open the section, so that most keys are looked for where they can be.
        std::string text = Chance(75) ? SectionLine("connection") + LineEnd() : "";
        const int lines = Number(0, 12);
        for (int i = 0; i < lines; ++i) {
            text += Line();
            text += LineEnd();
        }
        if (!text.empty() && Chance(15)) {
            text.pop_back(); // no line break after the last line, or half of a CR LF
        }
        if (Chance(10)) {
            MixInOddBytes(text);
        }
        return WithByteOrderMark(text);
    }

private:
    // Drawn straight from the engine, whose numbers the standard fixes, so that the files are
    // the same with every standard library (its distributions are not).
    int Number(int low, int high) {
        return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1));
    }

    bool Chance(int percent) { return Number(1, 100) <= percent; }

    std::string_view Pick(std::initializer_list<std::string_view> choices) {
        return choices.begin()[Number(0, static_cast<int>(choices.size()) - 1)];
    }

    std::string Blanks() {
        std::string blanks;
        for (int n = Number(0, 3); n > 0; --n) {
            blanks += Chance(70) ? ' ' : '\t';
        }
        return blanks;
    }

    std::string LineEnd() {
        return std::string(lineEnd_.empty() ? Pick({"\n", "\r\n", "\r", "\n\r"}) : lineEnd_);
    }

    std::string Line() {
        const int kind = Number(1, 20);
        if (kind <= 2) {
            return SectionLine();
        }
        if (kind <= 16) {
            return KeyLine();
        }
        if (kind == 17) {
            return Blanks();
        }
        if (kind == 18) {
            return std::string(Pick({";", "#", "; Senha=41", "//"})) + Value();
        }
        return OddBytes(Number(1, 20));
    }

    std::string SectionLine() {
        return SectionLine(
            Pick({"connection", "connection", "connection", "CONNECTION", "Connection", "other",
                  "connection2", "conn", "", "connection.conf", "connection]", "[connection"}));
    }

    std::string SectionLine(std::string_view name) {
        const std::string inside =
            (Chance(25) ? Blanks() : "") + std::string(name) + (Chance(25) ? Blanks() : "");
        const int shape = Number(1, 12);
        std::string header;
        if (shape <= 6) {
            header = "[" + inside + "]";
        } else if (shape == 7) {
            header = "[" + inside;
        } else if (shape == 8) {
            header = inside + "]";
        } else if (shape == 9) {
            header = "[[" + inside + "]]";
        } else if (shape == 10) {
            header = "[" + inside + "]" + std::string(Pick({" trailing", "]", "x]", "; note"}));
        } else {
            header = "[" + inside + "]" + Blanks() + "Senha=41";
        }
        return Blanks() + header + Blanks();
    }

    std::string KeyName() {
        if (Chance(60)) {
            return std::string(Pick({"DatabaseIP", "Databasename", "Usuario", "Senha"}));
        }
        return std::string(Pick({"databaseip", "DATABASENAME", "usuario", "SENHA", "sEnHa", "Porta",
                                 "DatabaseIPx", "Senh", "Data baseIP", "Usu\xC3\xA1rio", ""}));
    }

    std::string KeyLine() {
        const std::string separator(
            Pick({"=", "=", "=", "=", " = ", "\t=\t", "= ", "==", "", ":"}));
        return Blanks() + KeyName() + Blanks() + separator + Value();
    }

    std::string Hex() {
        std::string plain;
        for (int n = Number(0, 24); n > 0; --n) {
            plain += static_cast<char>(Number(0x20, 0x7E));
        }
        std::string hex = testsupport::HexEncode(plain);
        if (Chance(20)) {
            for (auto& c : hex) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return hex;
    }

    std::string NonAscii() {
        return std::string(Pick({"\xC3\xA9", "\xC3\xA3", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E",
                                 "\xC2\xA0", "\xE3\x80\x80"}));
    }

    static std::string Enclosed(std::string_view open, std::string_view inner,
                                std::string_view close) {
        std::string out(open);
        out.append(inner).append(close);
        return out;
    }

    std::string Quoted(const std::string& inner) {
        switch (Number(1, 9)) {
        case 1:
        case 2:
            return Enclosed("\"", inner, "\"");
        case 3:
            return Enclosed("'", inner, "'");
        case 4:
            return Enclosed("\"", inner, "");
        case 5:
            return Enclosed("", inner, "'");
        case 6:
            return Enclosed("\"", inner, "'");
        case 7:
            return Enclosed("\"", Blanks() + inner + Blanks(), "\"");
        case 8:
            return std::string(Pick({"\"", "'", "\"\"", "''", "\"\"\"", "'\"'"}));
        default:
            return Enclosed("\"\"", inner, "\"\"");
        }
    }

    // A value near the platform's 2047-character cut, with what can sit astride it.
    std::string LongValue() {
        std::string value(static_cast<std::size_t>(Number(2040, 2050)), Pick({"4", "A"})[0]);
        if (Chance(40)) {
            value.insert(value.size() - static_cast<std::size_t>(Number(0, 10)), NonAscii());
        }
        if (Chance(15)) {
            value.resize(4096, '1');
        }
        if (Chance(40)) {
            value = Quoted(value);
        }
        return value;
    }

    std::string Value() {
        std::string value;
        const int kind = Number(1, 20);
        if (kind <= 8) {
            value = Hex();
        } else if (kind <= 11) {
            value = Quoted(Hex());
        } else if (kind == 12) {
            value = Hex() + Blanks() + Hex();
        } else if (kind == 13) {
            value = LongValue();
        } else if (kind == 14) {
            value = Hex() + NonAscii() + Hex();
        } else if (kind == 15) {
            value =
                Hex() + std::string(Pick({"\x01", "\x0B", "\x0C", "\x1A", "\x7F", "\x1F"})) + Hex();
        } else if (kind == 16) {
            value = Hex() + std::string(1, '\0') + Hex();
        } else if (kind == 17) {
            value = Hex() + OddBytes(Number(1, 4));
        } else if (kind == 18) {
            value = std::string(Pick({"\x0B", "\x0C", "\x1A", "\x85", "\xA0"})) + Hex() +
                    std::string(Pick({"\x0B", "\x0C", "\x1A", "\x85", "\xA0"}));
        }
        return Blanks() + value + Blanks();
    }

    std::string OddBytes(int count) {
        std::string bytes;
        for (; count > 0; --count) {
            const int kind = Number(1, 4);
            if (kind == 1) {
                bytes += '\0';
            } else if (kind == 2) {
                bytes += static_cast<char>(Number(0x01, 0x1F));
            } else {
                bytes += static_cast<char>(Number(0x80, 0xFF));
            }
        }
        return bytes;
    }

    void MixInOddBytes(std::string& text) {
        for (int n = Number(1, 4); n > 0 && !text.empty(); --n) {
            text.insert(static_cast<std::size_t>(Number(0, static_cast<int>(text.size()))),
                        OddBytes(1));
        }
    }

    std::string WithByteOrderMark(const std::string& text) {
        const int kind = Number(1, 20);
        if (kind <= 11) {
            return text;
        }
        if (kind <= 15) {
            return "\xEF\xBB\xBF" + text;
        }
        return "\xFF\xFE" + Utf16Le(text);
    }

    // The text in UTF-16LE: its UTF-8 characters as they are, any other byte as the character
    // of that code, now and then a lone surrogate, and once in a while a stray last byte.
    std::string Utf16Le(const std::string& text) {
        std::string out;
        const auto unit = [&](char32_t value) {
            out += static_cast<char>(value & 0xFF);
            out += static_cast<char>((value >> 8) & 0xFF);
        };
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = strings::CharacterLength(text, i);
            const char32_t codePoint = DecodeCharacter(std::string_view(text).substr(i, length));
            if (codePoint >= 0x10000) {
                unit(0xD800 + ((codePoint - 0x10000) >> 10));
                unit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            } else {
                unit(codePoint);
            }
            if (Chance(1)) {
                unit(Chance(50) ? 0xD800 : 0xDC00);
            }
            i += length;
        }
        // Only after a line break: Wine reads a stray last byte together with whatever lies
        // beyond the file in its memory, which would make the last line's value change from
        // run to run.
        if ((text.ends_with('\n') || text.ends_with('\r')) && Chance(5)) {
            out += 'x';
        }
        return out;
    }

    static char32_t DecodeCharacter(std::string_view character) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
        switch (character.size()) {
        case 2:
            return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        case 4:
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                   (byte(3) & 0x3F);
        default:
            return byte(0);
        }
    }

    std::mt19937& random_;
    std::string_view lineEnd_;
};

} // namespace

std::vector<std::string> GeneratedProfileFiles(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    ProfileFileMaker maker(random);
    std::vector<std::string> files;
    files.reserve(count);
    while (files.size() < count) {
        files.push_back(maker.File());
    }
    return files;
}

std::string InBigEndian(std::string_view littleEndianFile) {
    std::string file(littleEndianFile);
    for (std::size_t i = 0; i + 1 < file.size(); i += 2) {
        std::swap(file[i], file[i + 1]);
    }
    return file;
}

} // namespace settings::testcases
