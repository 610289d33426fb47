// The Windows side of finding the connection file: the drive paths, folders of that name, files
// held open by others, and links.

#include "settings/ConnectionFile.h"
#include "settings/FileExists.h"
#include "tests/support/ConnectionFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <windows.h>

namespace settings {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;
using testsupport::WriteFile;

TEST(WindowsConnectionFile, HostPlacesAreTheDrivePaths) {
    EXPECT_EQ(HostSystemConnectionFiles(),
              (std::vector<fs::path>{R"(C:\Velmarotex\connection.conf)",
                                     R"(C:\Velmarotex\Velmarotex\connection.conf)"}));
    EXPECT_EQ(ConnectionFileCandidates(R"(D:\Velmarotex)", {}).front().wstring(),
              LR"(D:\Velmarotex\connection.conf)");
}

// Uses the real C:\Velmarotex, so it runs only inside the throwaway Wine prefix of the test
// script, never on a real station.
class DrivePaths : public testing::Test {
protected:
    void SetUp() override {
        const char* prefixTest = std::getenv("CRD_THROWAWAY_WINE_PREFIX");
        if (prefixTest == nullptr || std::string(prefixTest) != "1") {
            GTEST_SKIP() << "only inside the throwaway Wine prefix";
        }
        ASSERT_FALSE(fs::exists(R"(C:\Velmarotex)"));
        fs::create_directories(R"(C:\Velmarotex\Velmarotex)");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(R"(C:\Velmarotex)", ignored);
    }
    std::vector<fs::path> Candidates() const {
        return ConnectionFileCandidates(program.Path(), HostSystemConnectionFiles());
    }
    TemporaryFolder program;
};

TEST_F(DrivePaths, ProgramsFolderFirstThenTheFirstDrivePath) {
    EXPECT_EQ(FindConnectionFile(Candidates()), fs::path());
    WriteFile(R"(C:\Velmarotex\Velmarotex\connection.conf)", "");
    EXPECT_EQ(FindConnectionFile(Candidates()),
              fs::path(R"(C:\Velmarotex\Velmarotex\connection.conf)"));
    WriteFile(R"(C:\Velmarotex\connection.conf)", "");
    EXPECT_EQ(FindConnectionFile(Candidates()), fs::path(R"(C:\Velmarotex\connection.conf)"));
    WriteFile(program / "connection.conf", "");
    EXPECT_EQ(FindConnectionFile(Candidates()), program / "connection.conf");
}

TEST_F(DrivePaths, AFolderNamedLikeTheFileIsSkipped) {
    fs::create_directory(program / "connection.conf");
    WriteFile(R"(C:\Velmarotex\Velmarotex\connection.conf)", "");
    EXPECT_EQ(FindConnectionFile(Candidates()),
              fs::path(R"(C:\Velmarotex\Velmarotex\connection.conf)"));
}

// A handle that keeps a file open with no sharing, as another program can.
class ExclusiveHandle {
public:
    explicit ExclusiveHandle(const fs::path& file)
        : handle_(CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ExclusiveHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(WindowsFileExists, CountsFilesOnly) {
    const TemporaryFolder folder;
    WriteFile(folder / "file.conf", "");
    fs::create_directory(folder / "folder.conf");
    EXPECT_TRUE(FileExists(folder / "file.conf"));
    EXPECT_FALSE(FileExists(folder / "folder.conf"));
    EXPECT_FALSE(FileExists(folder / "absent.conf"));
    EXPECT_FALSE(FileExists(folder / "absent" / "connection.conf"));
    EXPECT_FALSE(FileExists(folder / "bad<name>.conf"));
    EXPECT_FALSE(FileExists(""));
}

TEST(WindowsFileExists, AFileHeldOpenWithoutSharingStillCounts) {
    const TemporaryFolder folder;
    WriteFile(folder / "connection.conf", "[connection]\r\n");
    const ExclusiveHandle held(folder / "connection.conf");
    ASSERT_TRUE(held.Held());
    // Opening it for reading now fails with a sharing violation; it is there all the same.
    const HANDLE again = CreateFileW((folder / "connection.conf").wstring().c_str(), GENERIC_READ,
                                     FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(again, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(FileExists(folder / "connection.conf"));
}

TEST(WindowsFileExists, ALinkCountsOnlyWhenItLeadsToAFile) {
    const TemporaryFolder folder;
    WriteFile(folder / "real.conf", "");
    const std::wstring link = (folder / "link.conf").wstring();
    if (!CreateSymbolicLinkW(link.c_str(), (folder / "real.conf").wstring().c_str(), 0)) {
        GTEST_SKIP() << "symbolic links cannot be made here (error " << GetLastError() << ")";
    }
    // Wine reports success but leaves nothing usable behind.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        GTEST_SKIP() << "this system makes no usable symbolic links";
    }
    EXPECT_TRUE(FileExists(folder / "link.conf"));
    fs::remove(folder / "real.conf");
    EXPECT_FALSE(FileExists(folder / "link.conf"));
}

} // namespace
} // namespace settings
