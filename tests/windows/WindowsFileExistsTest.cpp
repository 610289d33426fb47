// The Windows side of finding and reading the connection file: the drive paths, folders of that
// name, files held open by others, and links.

#include "settings/ConnectionFile.h"
#include "settings/FileExists.h"
#include "settings/FileRead.h"
#include "tests/support/ConnectionFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace settings {
namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;
using testsupport::WriteFile;

TEST(WindowsConnectionFile, HostPlacesAreTheDrivePaths) {
    std::vector<std::string> expected;
    for (const HostSystemFolder& folder : kHostSystemFolders) {
        expected.push_back(std::string(folder.onWindows) + R"(\connection.conf)");
    }
    std::vector<std::string> files;
    for (const fs::path& file : HostSystemConnectionFiles()) {
        files.push_back(file.string());
    }
    EXPECT_EQ(files, expected);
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

// Another process that holds a file open with no sharing; ended with the object.
class HoldingProcess {
public:
    explicit HoldingProcess(const fs::path& file) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + (fs::path(self).parent_path() / L"hold_file.exe").wstring() +
                               L"\" \"" + file.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_) != 0;
    }
    ~HoldingProcess() {
        if (started_) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 5000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    bool Started() const { return started_; }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

bool HeldBySomeoneElse(const fs::path& file) {
    const HANDLE again = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    if (again != INVALID_HANDLE_VALUE) {
        CloseHandle(again);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Waits, up to five seconds, until another process holds the file.
bool BecomesHeldBySomeoneElse(const std::filesystem::path& file) {
    for (int i = 0; i < 200; ++i) {
        if (HeldBySomeoneElse(file)) {
            return true;
        }
        Sleep(25);
    }
    return false;
}

TEST(WindowsFileExists, AFileHeldOpenWithoutSharingByAnotherProgramStillCounts) {
    const TemporaryFolder folder;
    WriteFile(folder / "connection.conf", "[connection]\r\n");
    const HoldingProcess holder(folder / "connection.conf");
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(BecomesHeldBySomeoneElse(folder / "connection.conf"))
        << "the other process never took the file";
    EXPECT_TRUE(FileExists(folder / "connection.conf"));
}

// Windows' own words for an error, as it gives them to every program.
std::string WindowsReason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text, length);
    LocalFree(text);
    reason.erase(reason.find_last_not_of(L"\r\n") + 1);
    const int size = WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, reason.data(), static_cast<int>(reason.size()), utf8.data(),
                        size, nullptr, nullptr);
    return utf8;
}

TEST(WindowsFileRead, AFileHeldOpenWithoutSharingCannotBeReadAndWindowsSaysWhy) {
    const TemporaryFolder folder;
    WriteFile(folder / "connection.conf", "[connection]\r\n");
    const HoldingProcess holder(folder / "connection.conf");
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(BecomesHeldBySomeoneElse(folder / "connection.conf"))
        << "the other process never took the file";
    try {
        ReadFileBytes(folder / "connection.conf");
        FAIL() << "read";
    } catch (const FileReadError& error) {
        EXPECT_EQ(error.what(), WindowsReason(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(std::string(error.what()).empty());
    }
}

TEST(WindowsFileRead, ReadsEveryByteOfAFileOthersHaveOpen) {
    const TemporaryFolder folder;
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    WriteFile(folder / "connection.conf", bytes);
    const HANDLE writer =
        CreateFileW((folder / "connection.conf").wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadFileBytes(folder / "connection.conf"), bytes);
    CloseHandle(writer);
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
