// A test program that aborts (std::terminate, as an exception escaping a Qt Test program does)
// runs no destructor; what the harness made for it must still go: its temporary folders and its
// throwaway server with the server's folder.

#include "tests/support/ConnectionFiles.h"
#include "tests/support/Processes.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits up to `limit` for the folder to be empty: the watchdogs work once the process is gone.
bool EmptiedWithin(const fs::path& folder, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::is_empty(folder)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Run only by the test below, in a process of its own: makes what a starting test program
// makes, then aborts.
TEST(AbortedTestProgram, DISABLED_AbortsWithAFolderAndAServer) {
    const testsupport::TemporaryFolder folder;
    testsupport::WriteFile(folder / "connection.conf", "[BANCO]\n");
    testsupport::TestServer server;
    std::terminate();
}

TEST(AbortedTestProgram, LeavesNoTemporaryFolderAndNoServerBehind) {
    const testsupport::TemporaryFolder watched;
    const fs::path log = watched.Path().parent_path() / "aborting.log";
    const pid_t child = testsupport::Spawn(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
         "--gtest_filter=AbortedTestProgram.DISABLED_AbortsWithAFolderAndAServer"},
        {.log = log, .environment = {"TMPDIR=" + watched.Path().string()}});
    ASSERT_EQ(testsupport::WaitFor(child, 120s), 128 + SIGABRT) << testsupport::ReadFile(log);
    EXPECT_TRUE(EmptiedWithin(watched.Path(), 60s)) << "left behind in " << watched.Path();
}

} // namespace
