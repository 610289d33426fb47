#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct SpawnOptions {
    // Standard output and error go here, appended.
    std::filesystem::path log;
    // Becomes the child's standard input; /dev/null when negative.
    int input = -1;
    // The child is killed when the spawning thread ends.
    bool dieWithParent = false;
};

// Starts argv[0] (searched on PATH) with the arguments; throws when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const SpawnOptions& options);

// Waits for the process; its exit status, or -1 when it did not end within `limit`.
int WaitFor(pid_t pid, std::chrono::milliseconds limit);

// Runs the command to its end (killing it after `limit`) and returns what it printed on its
// standard output and error.
std::string Capture(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

// The first of `names` that exists as an executable in the usual system folders or on PATH.
std::string FindProgram(const std::vector<std::string>& names);

// A loopback port that nothing listens on at the moment of asking.
int FreeLoopbackPort();

// Random lower-case hex text, for passwords and names made per run.
std::string RandomHex(std::size_t length);

} // namespace testsupport
