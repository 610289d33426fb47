#include "settings/ConnectionFile.h"

#include "tests/support/ConnectionFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace settings {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;
using testsupport::WriteFile;

// The program's folder and the host system's two places, laid out in a temporary folder.
class ConnectionFileSearch : public testing::Test {
protected:
    ConnectionFileSearch() {
        fs::create_directories(program);
        fs::create_directories(hostFirst);
        fs::create_directories(hostSecond);
    }

    std::vector<fs::path> Candidates() const {
        return ConnectionFileCandidates(
            program, {hostFirst / kConnectionFileName, hostSecond / kConnectionFileName});
    }

    TemporaryFolder root;
    fs::path program = root / "program";
    fs::path hostFirst = root / "Velmarotex";
    fs::path hostSecond = root / "Velmarotex" / "Velmarotex";
};

TEST_F(ConnectionFileSearch, FindsNothingWhenNoPlaceHasTheFile) {
    EXPECT_EQ(FindConnectionFile(Candidates()), fs::path());
}

TEST_F(ConnectionFileSearch, PrefersTheProgramsFolderThenTheFirstHostPlace) {
    WriteFile(hostSecond / kConnectionFileName, "");
    EXPECT_EQ(FindConnectionFile(Candidates()), hostSecond / kConnectionFileName);
    WriteFile(hostFirst / kConnectionFileName, "");
    EXPECT_EQ(FindConnectionFile(Candidates()), hostFirst / kConnectionFileName);
    WriteFile(program / kConnectionFileName, "");
    EXPECT_EQ(FindConnectionFile(Candidates()), program / kConnectionFileName);
}

TEST_F(ConnectionFileSearch, SkipsAFolder) {
    WriteFile(hostSecond / kConnectionFileName, "");
    fs::create_directory(program / kConnectionFileName);
    EXPECT_EQ(FindConnectionFile(Candidates()), hostSecond / kConnectionFileName);
}

#ifndef _WIN32
TEST_F(ConnectionFileSearch, SkipsAFolderAndLinksThatLeadToNoFile) {
    WriteFile(hostSecond / kConnectionFileName, "");
    fs::create_directory(program / kConnectionFileName);
    fs::create_directory_symlink(program, hostFirst / kConnectionFileName);
    EXPECT_EQ(FindConnectionFile(Candidates()), hostSecond / kConnectionFileName);

    fs::remove(hostFirst / kConnectionFileName);
    fs::create_symlink(root / "nowhere.conf", hostFirst / kConnectionFileName);
    EXPECT_EQ(FindConnectionFile(Candidates()), hostSecond / kConnectionFileName);
}

TEST_F(ConnectionFileSearch, TakesALinkToAReadableFile) {
    WriteFile(root / "real.conf", "");
    fs::create_symlink(root / "real.conf", program / kConnectionFileName);
    EXPECT_EQ(FindConnectionFile(Candidates()), program / kConnectionFileName);
}

#endif

TEST_F(ConnectionFileSearch, AsksTheProbeInOrderAndStopsAtTheFirstYes) {
    std::vector<fs::path> asked;
    const auto probe = [&](const fs::path& path) {
        asked.push_back(path);
        return path == hostFirst / kConnectionFileName;
    };
    EXPECT_EQ(FindConnectionFile(Candidates(), probe), hostFirst / kConnectionFileName);
    EXPECT_EQ(asked, (std::vector<fs::path>{program / kConnectionFileName,
                                            hostFirst / kConnectionFileName}));
}

// The one place that writes the host system's folders out; every other test takes them from the
// table.
TEST(HostSystemFolders, AreTheHostSystemsOwnInTheirOrder) {
    std::vector<std::pair<std::string_view, std::string_view>> folders;
    for (const HostSystemFolder& folder : kHostSystemFolders) {
        folders.emplace_back(folder.onWindows, folder.onLinux);
    }
    EXPECT_EQ(folders, (std::vector<std::pair<std::string_view, std::string_view>>{
                           {R"(C:\Velmarotex)", "/Velmarotex"},
                           {R"(C:\Velmarotex\Velmarotex)", "/Velmarotex/Velmarotex"},
                       }));
}

// The Linux program looks for the Windows folders under its root: C:\A\B is /A/B.
TEST(HostSystemFolders, AreTheSameOnLinuxUnderTheRoot) {
    for (const HostSystemFolder& folder : kHostSystemFolders) {
        std::string expected(folder.onWindows.substr(std::string_view("C:").size()));
        std::replace(expected.begin(), expected.end(), '\\', '/');
        EXPECT_EQ(folder.onLinux, expected) << folder.onWindows;
    }
}

#ifndef _WIN32
TEST(FileExists, CountsOnlyFilesAndLinksToReadableFiles) {
    const TemporaryFolder root;
    WriteFile(root / "file", "");
    fs::create_directory(root / "folder");
    fs::create_symlink(root / "file", root / "link-to-file");
    fs::create_symlink(root / "folder", root / "link-to-folder");
    fs::create_symlink(root / "gone", root / "dangling");

    EXPECT_TRUE(FileExists(root / "file"));
    EXPECT_TRUE(FileExists(root / "link-to-file"));
    EXPECT_FALSE(FileExists(root / "folder"));
    EXPECT_FALSE(FileExists(root / "link-to-folder"));
    EXPECT_FALSE(FileExists(root / "dangling"));
    EXPECT_FALSE(FileExists(root / "absent"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(root / "file" / "below-a-file"));
}

TEST(FileExists, ALinkToAFileThatCannotBeReadDoesNotCount) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "every file can be read by root";
    }
    const TemporaryFolder root;
    WriteFile(root / "secret", "");
    fs::permissions(root / "secret", fs::perms::none);
    fs::create_symlink(root / "secret", root / "link");
    EXPECT_FALSE(FileExists(root / "link"));
    EXPECT_TRUE(FileExists(root / "secret")) << "a plain file counts whatever its permissions";
}

TEST(ConnectionFileCandidates, AreTheProgramsFolderThenTheHostPlaces) {
    std::vector<fs::path> expected{"/opt/tool/connection.conf"};
    for (const HostSystemFolder& folder : kHostSystemFolders) {
        expected.push_back(std::string(folder.onLinux) + "/connection.conf");
    }
    EXPECT_EQ(ConnectionFileCandidates("/opt/tool", HostSystemConnectionFiles()), expected);
}
#endif

} // namespace
} // namespace settings
