// Our profile reader against the system's own: the same files read through TIniFile and through
// GetPrivateProfileStringW, key by key. Where the two answer differently for a reason we keep,
// the difference is named below and told apart exactly; any other disagreement fails.

#include "platform/Utf16.h"
#include "settings/TIniFile.h"
#include "strings/CodePoints.h"
#include "tests/settings/ProfileFileCases.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/windows/GeneratedProfileFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <windows.h>

namespace settings {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;

// The keys the program reads, the same in other cases, and one that no file gives.
const char* const kKeys[] = {"DatabaseIP",   "Databasename", "Usuario", "Senha", "databaseip",
                             "DATABASENAME", "usuario",      "SENHA",   "Porta"};

// UTF-16 in UTF-8 by the system's own conversion, which also turns a lone surrogate into U+FFFD,
// so that a fault of our reader's conversion cannot hide behind the same fault here.
std::string Utf8(std::wstring_view text) {
    return platform::Narrow(text);
}

// The value as the platform's TIniFile takes it: the characters the call says it copied into a
// buffer of `size` characters.
std::string SystemRead(const fs::path& file, const char* key, const char* defaultValue,
                       DWORD size = 2048) {
    const std::wstring wideKey(key, key + std::strlen(key));
    const std::wstring wideDefault(defaultValue, defaultValue + std::strlen(defaultValue));
    std::wstring buffer(size, L'\0');
    const DWORD copied =
        GetPrivateProfileStringW(L"connection", wideKey.c_str(), wideDefault.c_str(), buffer.data(),
                                 size, file.wstring().c_str());
    return Utf8(std::wstring_view(buffer).substr(0, copied));
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); i += strings::CharacterLength(utf8, i)) {
        units += strings::CharacterLength(utf8, i) == 4 ? 2 : 1;
    }
    return units;
}

enum class Encoding { Ansi, Utf8, Utf16 };

Encoding EncodingOf(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF")) {
        return Encoding::Utf8;
    }
    return content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF") ? Encoding::Utf16
                                                                              : Encoding::Ansi;
}

// Our value's bytes decoded as the system decodes the file, uncut. Line breaks follow the
// bytes, as in the file: Wine's UTF-8 decoder takes the byte after a broken sequence into it.
std::wstring DecodedAsTheSystemDoes(std::string ours, Encoding encoding) {
    const UINT codePage = encoding == Encoding::Ansi ? CP_ACP : CP_UTF8;
    ours += "\n\n\n\n";
    const int length = static_cast<int>(ours.size());
    std::wstring wide(MultiByteToWideChar(codePage, 0, ours.data(), length, nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, 0, ours.data(), length, wide.data(),
                        static_cast<int>(wide.size()));
    while (!wide.empty() && wide.back() == L'\n') {
        wide.pop_back();
    }
    return wide;
}

std::string CutAsTheSystemDoes(std::wstring wide) {
    if (wide.size() > TIniFile::kMaxValueLength) {
        wide.resize(TIniFile::kMaxValueLength);
    }
    return Utf8(wide);
}

struct Read {
    std::string_view content;
    const fs::path& file;
    const char* key;
    const char* defaultValue;
    std::string ours;
    std::string system;
};

// A way in which our reader answers otherwise than the system's, and why it stays so.
struct KnownDifference {
    const char* name;
    bool (*explains)(const Read&);
};

const KnownDifference kKnownDifferences[] = {
    // A file without a byte-order mark is read by the system in the ANSI code page; ours takes
    // it byte for byte. The values are hex, so plain ASCII, in any file the host system writes.
    {"bytes above 7F in a file without byte-order mark",
     [](const Read& read) {
         return EncodingOf(read.content) == Encoding::Ansi &&
                CutAsTheSystemDoes(DecodedAsTheSystemDoes(read.ours, Encoding::Ansi)) ==
                    read.system;
     }},
    // Wine reads a file with the UTF-8 byte-order mark as UTF-8 and turns bytes that are not
    // UTF-8 into U+FFFD; ours drops the mark and keeps the bytes as they are, which no hex
    // value survives either way. (Windows knows no UTF-8 mark: it reads such a file in the ANSI
    // code page, mark included.)
    {"bytes that are not UTF-8 in a file with the UTF-8 byte-order mark",
     [](const Read& read) {
         return EncodingOf(read.content) == Encoding::Utf8 &&
                CutAsTheSystemDoes(DecodedAsTheSystemDoes(read.ours, Encoding::Utf8)) ==
                    read.system;
     }},
    // Ours never cuts a character in two: where a character beyond U+FFFF (two UTF-16 units,
    // or four ANSI characters) stands astride the cut, ours stops before it and the system
    // keeps its first part, a lone surrogate in a UTF-16 or UTF-8 file.
    {"character astride the 2047-character cut",
     [](const Read& read) {
         const std::string decoded =
             Utf8(DecodedAsTheSystemDoes(read.ours, EncodingOf(read.content)));
         return Utf16Length(decoded) == TIniFile::kMaxValueLength - 1 &&
                Utf16Length(read.system) == TIniFile::kMaxValueLength &&
                read.system.starts_with(decoded);
     }},
    // Wine drops the last character of a value exactly 2047 characters long inside its quotes,
    // as it decodes the file, whose closing quote falls just outside the buffer; ours removes
    // the quotes, then cuts. Told apart by a larger buffer, in which Wine gives the value whole.
    {"quoted value of exactly 2047 characters",
     [](const Read& read) {
         const std::wstring value = DecodedAsTheSystemDoes(read.ours, EncodingOf(read.content));
         return value.size() == TIniFile::kMaxValueLength &&
                read.system == Utf8(std::wstring_view(value).substr(0, value.size() - 1)) &&
                SystemRead(read.file, read.key, read.defaultValue, 4096) == Utf8(value);
     }},
};

struct Tally {
    int files = 0;
    int reads = 0;
    int valuesFound = 0;
    int unexplained = 0;
    std::vector<int> known = std::vector<int>(std::size(kKnownDifferences));
};

std::string Escaped(std::string_view bytes) {
    std::string out;
    for (const unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// The bytes with the odd ones escaped, a long text shown by its two ends and its length.
std::string Printable(std::string_view bytes) {
    if (bytes.size() <= 300) {
        return Escaped(bytes);
    }
    return Escaped(bytes.substr(0, 150)) + "..." + Escaped(bytes.substr(bytes.size() - 150)) +
           " (" + std::to_string(bytes.size()) + " bytes)";
}

void Compare(const Read& read, Tally& tally) {
    ++tally.reads;
    if (!read.system.empty() && read.system != read.defaultValue) {
        ++tally.valuesFound;
    }
    if (read.ours == read.system) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kKnownDifferences); ++i) {
        if (kKnownDifferences[i].explains(read)) {
            ++tally.known[i];
            return;
        }
    }
    if (++tally.unexplained <= 20) {
        ADD_FAILURE() << "key " << read.key << " of\n  " << Printable(read.content)
                      << "\nours:   " << Printable(read.ours)
                      << "\nsystem: " << Printable(read.system);
    }
}

class IniCrossCheck : public testing::Test {
protected:
    // Reads every key from the file both ways with the empty default, as the program does;
    // `ownKey` also with "default", as the reader's own case does.
    void CrossCheck(std::string_view content, const char* ownKey = nullptr) {
        const fs::path file = folder / ("file-" + std::to_string(tally.files++) + ".conf");
        testsupport::WriteFile(file, content);
        const TIniFile reader(file);
        const auto compare = [&](const char* key, const char* defaultValue) {
            Compare({content, file, key, defaultValue,
                     reader.ReadString("connection", key, defaultValue),
                     SystemRead(file, key, defaultValue)},
                    tally);
        };
        for (const char* key : kKeys) {
            compare(key, "");
        }
        if (ownKey != nullptr) {
            compare(ownKey, "default");
        }
        fs::remove(file);
    }

    void TearDown() override {
        std::cout << tally.files << " files, " << tally.reads << " reads compared ("
                  << tally.valuesFound << " found a value), " << tally.unexplained
                  << " unexplained disagreements\n";
        for (std::size_t i = 0; i < std::size(kKnownDifferences); ++i) {
            std::cout << "  known: " << kKnownDifferences[i].name << ": " << tally.known[i] << "\n";
        }
    }

    TemporaryFolder folder;
    Tally tally;
};

TEST_F(IniCrossCheck, TheReadersOwnCases) {
    for (const auto& readCase : testcases::ReaderCases()) {
        CrossCheck(readCase.content, readCase.key);
    }
    EXPECT_EQ(tally.unexplained, 0);
}

TEST_F(IniCrossCheck, ConnectionFilesOfEveryShape) {
    for (const auto& shape : testcases::ConnectionFileShapes()) {
        CrossCheck(shape.content);
    }
    CrossCheck(testcases::FiftyMegabyteFile());
    EXPECT_EQ(tally.unexplained, 0);
}

TEST_F(IniCrossCheck, GeneratedFiles) {
    for (const auto& content : testcases::GeneratedProfileFiles(3000, 20260511)) {
        CrossCheck(content);
    }
    EXPECT_EQ(tally.unexplained, 0);
}

TEST_F(IniCrossCheck, GeneratedUtf16FilesInBigEndian) {
    for (const auto& content : testcases::GeneratedProfileFiles(3000, 20260511)) {
        if (content.starts_with("\xFF\xFE")) {
            CrossCheck(testcases::InBigEndian(content));
        }
    }
    EXPECT_GT(tally.files, 500);
    EXPECT_EQ(tally.unexplained, 0);
}

} // namespace
} // namespace settings
