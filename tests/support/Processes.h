#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct SpawnOptions {
    // Standard output and error go here, appended (only standard error when `output` is given).
    std::filesystem::path log;
    // Becomes the child's standard input; /dev/null when negative.
    int input = -1;
    // The child is killed when the spawning thread ends.
    bool dieWithParent = false;
    // Becomes the child's standard output when not negative.
    int output = -1;
    // "NAME=VALUE" entries that the child has in place of the caller's NAME.
    std::vector<std::string> environment{};
};

// Starts argv[0] (searched on PATH) with the arguments; throws when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const SpawnOptions& options);

// Waits for the process; its exit status, or -1 when it did not end within `limit`.
int WaitFor(pid_t pid, std::chrono::milliseconds limit);

// Runs the command to its end (killing it after `limit`) and returns what it printed on its
// standard output; its standard error is dropped, so warnings cannot be read as results.
std::string Capture(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                    const std::vector<std::string>& environment = {});

// What arrives on `fd` until it closes, `enough` holds for the text so far or `limit` passes.
std::string ReadFrom(int fd, std::chrono::milliseconds limit,
                     const std::function<bool(std::string_view)>& enough);

// The first of `names` that exists as an executable in the usual system folders or on PATH.
std::string FindProgram(const std::vector<std::string>& names);

// A loopback port that nothing listens on at the moment of asking.
int FreeLoopbackPort();

// Random lower-case hex text, for passwords and names made per run.
std::string RandomHex(std::size_t length);

} // namespace testsupport
