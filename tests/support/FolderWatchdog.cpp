#include "tests/support/FolderWatchdog.h"

#include "tests/support/Processes.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

FolderWatchdog::FolderWatchdog(const std::filesystem::path& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the watchdog's pipe");
    }
    try {
        Spawn({"/bin/sh", "-c", "cat >/dev/null; rm -rf \"$1\"", "watchdog", folder.string()},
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
