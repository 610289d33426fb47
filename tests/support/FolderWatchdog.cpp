#include "tests/support/FolderWatchdog.h"

#include "tests/support/Processes.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

EndOfProcessWatchdog::EndOfProcessWatchdog(const std::string& script,
                                           const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the watchdog's pipe");
    }
    std::vector<std::string> command{"/bin/sh", "-c", "cat >/dev/null; " + script, "watchdog"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    try {
        Spawn(command, {.log = {}, .input = ends[0]});
    } catch (...) {
        close(ends[0]);
        close(ends[1]);
        throw;
    }
    close(ends[0]);
    pipe_ = ends[1];
}

EndOfProcessWatchdog::~EndOfProcessWatchdog() {
    close(pipe_);
}

// Tests take permissions away from files and folders; they are given back first.
FolderWatchdog::FolderWatchdog(const std::filesystem::path& folder)
    : watchdog_("[ ! -e \"$1\" ] || { chmod -R u+rwx \"$1\"; rm -rf \"$1\"; }", {folder.string()}) {
}

} // namespace testsupport
