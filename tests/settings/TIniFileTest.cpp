#include "settings/TIniFile.h"

#include "settings/FileRead.h"
#include "tests/settings/ProfileFileCases.h"
#include "tests/support/ConnectionFiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

struct UnreadablePathCase {
    const char* name;
    std::filesystem::path (*path)(const TemporaryFolder& folder);
    // The system's reason, where the test knows it for this platform.
    const char* reason;
};

void PrintTo(const UnreadablePathCase& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

class APathThatCannotBeRead : public testing::TestWithParam<UnreadablePathCase> {};

TEST_P(APathThatCannotBeRead, IsRefusedWithTheSystemsReason) {
    const TemporaryFolder folder;
    try {
        const TIniFile reader(GetParam().path(folder));
        ADD_FAILURE() << "read as a file";
    } catch (const FileReadError& error) {
        EXPECT_NE(std::string(error.what()), "");
#ifndef _WIN32
        EXPECT_STREQ(error.what(), GetParam().reason);
#endif
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, APathThatCannotBeRead,
    testing::Values(
        UnreadablePathCase{"Absent",
                           [](const TemporaryFolder& folder) { return folder / "absent.conf"; },
                           "No such file or directory"},
        UnreadablePathCase{"AFolder", [](const TemporaryFolder& folder) { return folder.Path(); },
                           "Is a directory"},
        UnreadablePathCase{"Empty", [](const TemporaryFolder&) { return std::filesystem::path(); },
                           "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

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
