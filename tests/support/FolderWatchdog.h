#pragma once

#include <filesystem>

namespace testsupport {

// Removes a folder once the test process has ended, however it ended (a failed assertion, a
// crash, a kill at the test's time-out): a shell waits on a pipe whose write end only this
// process holds. Destroying the watchdog lets the shell remove the folder at once.
class FolderWatchdog {
public:
    explicit FolderWatchdog(const std::filesystem::path& folder);
    ~FolderWatchdog();
    FolderWatchdog(const FolderWatchdog&) = delete;
    FolderWatchdog& operator=(const FolderWatchdog&) = delete;

private:
    int pipe_ = -1;
};

} // namespace testsupport
