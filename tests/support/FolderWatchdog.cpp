#include "tests/support/FolderWatchdog.h"

#include "tests/support/Processes.h"

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testsupport {

FolderWatchdog::FolderWatchdog(const std::filesystem::path& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the watchdog's pipe");
    }
    // Tests take permissions away from files and folders; they are given back first.
    const std::string script =
        "cat >/dev/null; [ ! -e \"$1\" ] || { chmod -R u+rwx \"$1\"; rm -rf \"$1\"; }";
    try {
        Spawn({"/bin/sh", "-c", script, "watchdog", folder.string()},
              {.log = {}, .input = ends[0]});
    } catch (...) {
        close(ends[0]);
        close(ends[1]);
        throw;
    }
    close(ends[0]);
    pipe_ = ends[1];
}

FolderWatchdog::~FolderWatchdog() {
    close(pipe_);
}

} // namespace testsupport
