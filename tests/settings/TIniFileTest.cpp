#include "settings/TIniFile.h"

#include "tests/settings/ProfileFileCases.h"
#include "tests/support/ConnectionFiles.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

using testsupport::TemporaryFolder;
using testsupport::WriteFile;

using testcases::ReadCase;

class TIniFileReads : public testing::TestWithParam<ReadCase> {};

TEST_P(TIniFileReads, TheValueAsTheProfileReaderDoes) {
    const TemporaryFolder folder;
    WriteFile(folder / "connection.conf", GetParam().content);
    const TIniFile reader(folder / "connection.conf");
    EXPECT_EQ(reader.ReadString("connection", GetParam().key, "default"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, TIniFileReads, testing::ValuesIn(testcases::ReaderCases()),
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
