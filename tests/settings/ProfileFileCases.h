#pragma once

// The connection files the reader's tests are made of, in one place, so that the suites that
// check our reader's answers and the cross-check against the system's own profile reader under
// Wine read the very same bytes: a case added here is cross-checked too.

#include "tests/support/ConnectionFiles.h"

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace settings::testcases {

// One file, one key read from section "connection" with "default" as the default, and the
// value the profile reader gives.
struct ReadCase {
    const char* name;
    std::string content;
    const char* key;
    std::string expected;
};

inline void PrintTo(const ReadCase& readCase, std::ostream* out) {
    *out << readCase.name;
}

inline std::vector<ReadCase> ReaderCases() {
    using namespace std::string_literals;
    const std::string fiveThousand(5000, 'A');
    return {
        {"Plain", "[connection]\r\nDatabaseIP=3132\r\n", "DatabaseIP", "3132"},
        {"KeyInLowerCase", "[connection]\ndatabaseip=3132\n", "DatabaseIP", "3132"},
        {"SectionInUpperCase", "[CONNECTION]\nSenha=41\n", "Senha", "41"},
        {"BlanksTrimmed", "  [ connection ]  \n \t Senha \t=\t 41 42 \t\n", "Senha", "41 42"},
        {"DoubleQuotesRemoved", "[connection]\nSenha=\"4142\"\n", "Senha", "4142"},
        {"SingleQuotesRemoved", "[connection]\nSenha= '4142' \n", "Senha", "4142"},
        {"UnmatchedQuotesKept", "[connection]\nSenha=\"4142'\n", "Senha", "\"4142'"},
        {"OnlyOnePairOfQuotes", "[connection]\nSenha=\"\"41\"\"\n", "Senha", "\"41\""},
        {"MissingKey", "[connection]\nUsuario=41\n", "Senha", "default"},
        {"KeyInAnotherSection", "[other]\nSenha=41\n[connection]\n", "Senha", "default"},
        {"KeyBeforeAnySection", "Senha=41\n[connection]\n", "Senha", "default"},
        {"EmptyValue", "[connection]\nSenha=\n", "Senha", ""},
        {"KeyWithoutEqualsHasNoValue", "[connection]\nSenha\n", "Senha", "default"},
        {"KeyWithoutEqualsHidesALaterOne", "[connection]\nSenha\nSenha=41\n", "Senha", "default"},
        {"SplitAtFirstEquals", "[connection]\nSenha=a=b\n", "Senha", "a=b"},
        {"NoInlineComments", "[connection]\nSenha=41 ;x\n", "Senha", "41 ;x"},
        {"CommentedLineIsNoKey", "[connection]\n;Senha=41\n", "Senha", "default"},
        {"FirstKeyWins", "[connection]\nSenha=41\nSenha=42\n", "Senha", "41"},
        {"OnlyFirstSectionSearched", "[connection]\nUsuario=1\n[connection]\nSenha=42\n", "Senha",
         "default"},
        {"CarriageReturnsOnly", "[connection]\rUsuario=1\rSenha=42\r", "Senha", "42"},
        {"NoFinalLineBreak", "[connection]\r\nSenha=42", "Senha", "42"},
        {"Utf8ByteOrderMark", "\xEF\xBB\xBF[connection]\nSenha=42\n", "Senha", "42"},
        {"Utf16LittleEndian",
         std::string("\xFF\xFE[\0c\0o\0n\0n\0e\0c\0t\0i\0o\0n\0]\0\n\0S\0e\0n\0h\0a\0=\0"
                     "4\0\xE9\0\n\0",
                     46),
         "Senha", "4\xC3\xA9"},
        {"Utf16BigEndian",
         std::string("\xFE\xFF\0[\0c\0o\0n\0n\0e\0c\0t\0i\0o\0n\0]\0\n\0S\0e\0n\0h\0a\0="
                     "\0004\0\xE9\0\n",
                     46),
         "Senha", "4\xC3\xA9"},
        {"Utf16BigEndianSurrogates",
         std::string("\xFE\xFF\0[\0c\0o\0n\0n\0e\0c\0t\0i\0o\0n\0]\0\n\0S\0e\0n\0h\0a\0="
                     "\xD8\x34\xDD\x1E\xD8\x00\0001\0\n",
                     50),
         "Senha",
         "\xF0\x9D\x84\x9E\xEF\xBF\xBD"
         "1"},
        {"CutTo2047Characters", "[connection]\nSenha=" + fiveThousand + "\n", "Senha",
         fiveThousand.substr(0, 2047)},
        {"CutNeverSplitsACharacter",
         "[connection]\nSenha=" + std::string(2046, 'A') + "\xC3\xA9\xC3\xA9\n", "Senha",
         std::string(2046, 'A') + "\xC3\xA9"},
        {"EmptyFile", "", "Senha", "default"},
        {"ControlBlanksTrimmed", "[connection]\n\x0BSenha\x0C=\x1A 41\x0B\x1A\n", "Senha", "41"},
        {"ValueEndsAtNul", "[connection]\nSenha=41 \0 42\n"s, "Senha", "41 "},
        {"QuotesEndAtNul", "[connection]\nSenha=\"41\"\0x\n"s, "Senha", "41"},
        {"KeyNameEndsAtNul", "[connection]\nSenha\0x=41\n"s, "Senha", "41"},
        {"SectionNameEndsAtNul", "[connection\0x]\nSenha=41\n"s, "Senha", "41"},
        {"HeaderNeedsItsBracket", "[connection\nSenha=41\n", "Senha", "default"},
        {"LineWithoutBracketEndsNoSection", "[connection]\n[other\nSenha=41\n", "Senha", "41"},
        {"TextAfterTheBracketIgnored", "[connection] x\nSenha=41\n", "Senha", "41"},
    };
}

// What the connection takes from a file: its server, database and user name.
struct Values {
    std::string server;
    std::string database;
    std::string username;
    bool operator==(const Values&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Values& values) {
    return out << "{" << values.server << ", " << values.database << ", " << values.username << "}";
}

// A file in one of the shapes an operator's machine can hold, and the values it gives.
struct ShapeCase {
    const char* name;
    std::string content;
    Values expected;
};

inline void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << shape.name;
}

inline std::string RandomBytes(std::size_t count) {
    std::mt19937 generator(20261218);
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

inline std::string AddressLine() {
    return "DatabaseIP=" + testsupport::HexEncode("dbserver");
}

// ASCII text as a UTF-16 big-endian file, with its byte-order mark.
inline std::string Utf16BigEndianFile(std::string_view text) {
    std::string file = "\xFE\xFF";
    for (const char c : text) {
        file += '\0';
        file += c;
    }
    return file;
}

inline std::vector<ShapeCase> ConnectionFileShapes() {
    using testsupport::HexEncode;
    const std::string address = AddressLine();
    const std::string fiveThousand = std::string(2500, '4') + std::string(2500, '1');
    return {
        {"Empty", "", {}},
        {"OnlyBlanks", "   \r\n\t\n  \n", {}},
        {"NoSection", address + "\n", {}},
        {"SectionTwice",
         "[connection]\n" + address + "\n[connection]\nUsuario=" + HexEncode("caixa"),
         {"dbserver", "", ""}},
        {"KeysTwice",
         "[connection]\n" + address + "\nDatabaseIP=" + HexEncode("other") + "\n",
         {"dbserver", "", ""}},
        {"OddLength",
         "[connection]\nDatabasename=" + HexEncode("velma") + "7\n",
         {"", "velma", ""}},
        {"BadPair", "[connection]\nDatabasename=76ZZ6C\nUsuario=6361\n", {"", "", "ca"}},
        {"LowerCaseHex", "[connection]\nUsuario=6361697861\n", {"", "", "caixa"}},
        {"BytesAbove7F", "[connection]\nUsuario=4AE36F\n", {"", "", "J\xC3\xA3o"}},
        {"FiveThousandCharacters",
         "[connection]\nUsuario=" + fiveThousand + "\n",
         {"", "", std::string(1023, 'D')}},
        {"NulByte",
         "[connection]\nUsuario=63" + std::string(1, '\0') + "61\n" + address,
         {"dbserver", "", "c"}},
        {"RandomBytes", RandomBytes(64 * 1024), {}},
        {"CrLfEndings",
         "[connection]\r\n" + address + "\r\nUsuario=6361\r\n",
         {"dbserver", "", "ca"}},
        {"LfEndings", "[connection]\n" + address + "\nUsuario=6361\n", {"dbserver", "", "ca"}},
        {"Utf16BigEndian",
         Utf16BigEndianFile(testsupport::ConnectionFileText("dbserver", "velma", "caixa", "x")),
         {"dbserver", "velma", "caixa"}},
    };
}

// Fifty megabytes of comment lines, then the section with the address at the very end.
inline std::string FiftyMegabyteFile() {
    std::string content;
    content.reserve(50u << 20);
    while (content.size() < (50u << 20)) {
        content += "; padding padding padding padding padding padding padding padding\r\n";
    }
    return content + "[connection]\r\n" + AddressLine() + "\r\n";
}

} // namespace settings::testcases
