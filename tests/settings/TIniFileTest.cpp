#include "settings/TIniFile.h"

#include "tests/support/ConnectionFiles.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

using testsupport::TemporaryFolder;
using testsupport::WriteFile;

struct ReadCase {
    const char* name;
    std::string content;
    const char* key;
    std::string expected;
};

class TIniFileReads : public testing::TestWithParam<ReadCase> {};

TEST_P(TIniFileReads, TheValueAsTheProfileReaderDoes) {
    const TemporaryFolder folder;
    WriteFile(folder / "connection.conf", GetParam().content);
    const TIniFile reader(folder / "connection.conf");
    EXPECT_EQ(reader.ReadString("connection", GetParam().key, "default"), GetParam().expected);
}

const std::string kLong(5000, 'A');

INSTANTIATE_TEST_SUITE_P(
    Files, TIniFileReads,
    testing::Values(
        ReadCase{"Plain", "[connection]\r\nDatabaseIP=3132\r\n", "DatabaseIP", "3132"},
        ReadCase{"KeyInLowerCase", "[connection]\ndatabaseip=3132\n", "DatabaseIP", "3132"},
        ReadCase{"SectionInUpperCase", "[CONNECTION]\nSenha=41\n", "Senha", "41"},
        ReadCase{"BlanksTrimmed", "  [ connection ]  \n \t Senha \t=\t 41 42 \t\n", "Senha",
                 "41 42"},
        ReadCase{"DoubleQuotesRemoved", "[connection]\nSenha=\"4142\"\n", "Senha", "4142"},
        ReadCase{"SingleQuotesRemoved", "[connection]\nSenha= '4142' \n", "Senha", "4142"},
        ReadCase{"UnmatchedQuotesKept", "[connection]\nSenha=\"4142'\n", "Senha", "\"4142'"},
        ReadCase{"OnlyOnePairOfQuotes", "[connection]\nSenha=\"\"41\"\"\n", "Senha", "\"41\""},
        ReadCase{"MissingKey", "[connection]\nUsuario=41\n", "Senha", "default"},
        ReadCase{"KeyInAnotherSection", "[other]\nSenha=41\n[connection]\n", "Senha", "default"},
        ReadCase{"KeyBeforeAnySection", "Senha=41\n[connection]\n", "Senha", "default"},
        ReadCase{"EmptyValue", "[connection]\nSenha=\n", "Senha", ""},
        ReadCase{"KeyWithoutEquals", "[connection]\nSenha\n", "Senha", ""},
        ReadCase{"SplitAtFirstEquals", "[connection]\nSenha=a=b\n", "Senha", "a=b"},
        ReadCase{"NoInlineComments", "[connection]\nSenha=41 ;x\n", "Senha", "41 ;x"},
        ReadCase{"CommentedLineIsNoKey", "[connection]\n;Senha=41\n", "Senha", "default"},
        ReadCase{"FirstKeyWins", "[connection]\nSenha=41\nSenha=42\n", "Senha", "41"},
        ReadCase{"OnlyFirstSectionSearched", "[connection]\nUsuario=1\n[connection]\nSenha=42\n",
                 "Senha", "default"},
        ReadCase{"CarriageReturnsOnly", "[connection]\rUsuario=1\rSenha=42\r", "Senha", "42"},
        ReadCase{"NoFinalLineBreak", "[connection]\r\nSenha=42", "Senha", "42"},
        ReadCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF[connection]\nSenha=42\n", "Senha", "42"},
        ReadCase{"Utf16LittleEndian",
                 std::string("\xFF\xFE[\0c\0o\0n\0n\0e\0c\0t\0i\0o\0n\0]\0\n\0S\0e\0n\0h\0a\0=\0"
                             "4\0\xE9\0\n\0",
                             46),
                 "Senha", "4\xC3\xA9"},
        ReadCase{"CutTo2047Characters", "[connection]\nSenha=" + kLong + "\n", "Senha",
                 kLong.substr(0, 2047)},
        ReadCase{"CutNeverSplitsACharacter",
                 "[connection]\nSenha=" + std::string(2046, 'A') + "\xC3\xA9\xC3\xA9\n", "Senha",
                 std::string(2046, 'A') + "\xC3\xA9"},
        ReadCase{"EmptyFile", "", "Senha", "default"}),
    [](const auto& info) { return info.param.name; });

TEST(TIniFile, MissingOrUnreadableFileReadsAsEmpty) {
    const TemporaryFolder folder;
    EXPECT_EQ(TIniFile(folder / "absent.conf").ReadString("connection", "Senha", "d"), "d");
    EXPECT_EQ(TIniFile(folder.Path()).ReadString("connection", "Senha", "d"), "d");
    EXPECT_EQ(TIniFile("").ReadString("connection", "Senha", "d"), "d");
}

TEST(TIniFile, NeverWritesTheFile) {
    const TemporaryFolder folder;
    const std::string content = "[connection]\nSenha=41\n";
    WriteFile(folder / "connection.conf", content);
    const auto before = std::filesystem::last_write_time(folder / "connection.conf");
    {
        const TIniFile reader(folder / "connection.conf");
        reader.ReadString("connection", "Absent", "");
    }
    EXPECT_EQ(std::filesystem::last_write_time(folder / "connection.conf"), before);
    EXPECT_EQ(std::filesystem::file_size(folder / "connection.conf"), content.size());
}

} // namespace
} // namespace settings
