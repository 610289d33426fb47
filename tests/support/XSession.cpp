#include "tests/support/XSession.h"

#include "tests/support/Processes.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

XSession::XSession(bool withWindowManager) {
    for (int number = 70 + static_cast<int>(getpid() % 100);; ++number) {
        const std::string digits = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + digits) && !fs::exists("/tmp/.X" + digits + "-lock")) {
            display_ = std::string(":").append(digits);
            break;
        }
    }
    xvfb_ =
        Spawn({FindProgram({"Xvfb"}), display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
              {.log = {}, .input = -1, .dieWithParent = true});
    const fs::path socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 400 && !fs::exists(socket); ++i) {
        std::this_thread::sleep_for(25ms);
    }
    setenv("DISPLAY", display_.c_str(), 1);
    if (withWindowManager) {
        windowManager_ =
            Spawn({FindProgram({"openbox"})}, {.log = {}, .input = -1, .dieWithParent = true});
        std::this_thread::sleep_for(500ms);
    }
}

XSession::~XSession() {
    if (windowManager_ > 0) {
        kill(windowManager_, SIGTERM);
        WaitFor(windowManager_, 5s);
    }
    kill(xvfb_, SIGTERM);
    WaitFor(xvfb_, 5s);
}

} // namespace testsupport
