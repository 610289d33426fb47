#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Runs a shell script once the test process has ended, however it ended (a failed assertion, a
// crash, a kill at the test's time-out): a shell waits on a pipe whose write end only this
// process holds. Destroying the watchdog lets the shell run the script at once.
class EndOfProcessWatchdog {
public:
    // `script` gets `arguments` as $1, $2...
    EndOfProcessWatchdog(const std::string& script, const std::vector<std::string>& arguments);
    ~EndOfProcessWatchdog();
    EndOfProcessWatchdog(const EndOfProcessWatchdog&) = delete;
    EndOfProcessWatchdog& operator=(const EndOfProcessWatchdog&) = delete;

private:
    int pipe_ = -1;
};

// Removes a folder once the test process has ended, however it ended.
class FolderWatchdog {
public:
    explicit FolderWatchdog(const std::filesystem::path& folder);

private:
    EndOfProcessWatchdog watchdog_;
};

} // namespace testsupport
