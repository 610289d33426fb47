// The X session of the scripts and the tests: its clients reach it, and it holds no socket in the
// file system, so that it neither makes /tmp/.X11-unix on a machine that has none nor leaves it
// behind.

#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The paths of the Unix sockets of this network namespace that have one in the file system (an
// abstract one is listed with a leading '@').
std::vector<std::string> SocketPathsInTheFileSystem() {
    std::ifstream table("/proc/net/unix");
    std::vector<std::string> paths;
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        const std::size_t at = line.find(" /");
        if (at != std::string::npos) {
            paths.push_back(line.substr(at + 1));
        }
    }
    return paths;
}

TEST(XSession, IsReachedWithoutASocketInTheFileSystem) {
    // With the window manager, which is a client too.
    const testsupport::XSession x;
    EXPECT_EQ(testsupport::Xdotool({"getdisplaygeometry"}), "1024 768\n");
    const std::string socket = "/tmp/.X11-unix/X" + x.Display().substr(1);
    for (const std::string& path : SocketPathsInTheFileSystem()) {
        EXPECT_NE(path, socket);
    }
    EXPECT_FALSE(std::filesystem::exists(socket));
}

} // namespace
