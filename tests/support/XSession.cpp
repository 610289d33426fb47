#include "tests/support/XSession.h"

#include "tests/support/Processes.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

XSession::XSession(bool withWindowManager) {
    try {
        StartServer();
        setenv("DISPLAY", display_.c_str(), 1);
        if (withWindowManager) {
            StartWindowManager();
        }
    } catch (...) {
        Stop();
        throw;
    }
}

XSession::~XSession() {
    Stop();
}

void XSession::Stop() {
    for (pid_t* pid : {&windowManager_, &xvfb_}) {
        if (*pid > 0) {
            kill(*pid, SIGTERM);
            if (WaitFor(*pid, 5s) == -1) {
                kill(*pid, SIGKILL);
                WaitFor(*pid, 5s);
            }
            *pid = -1;
        }
    }
}

std::vector<std::string> XSession::ToolEnvironment() {
    return {"LC_ALL=C.UTF-8"};
}

void XSession::StartServer() {
    // The server takes the first free display and writes its number once it accepts clients: a
    // display chosen here could be taken by another session between the check and the start.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for Xvfb");
    }
    try {
        xvfb_ = Spawn({FindProgram({"Xvfb"}), "-displayfd", "1", "-screen", "0", "1024x768x24",
                       "-nolisten", "tcp"},
                      {.log = folder_ / "xvfb.log",
                       .input = -1,
                       .dieWithParent = true,
                       .output = ends[1],
                       .environment = ToolEnvironment()});
    } catch (...) {
        close(ends[0]);
        close(ends[1]);
        throw;
    }
    close(ends[1]);
    const std::string number = ReadFrom(ends[0], 60s, [](std::string_view text) {
        return text.find('\n') != std::string_view::npos;
    });
    close(ends[0]);
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number.front()))) {
        throw std::runtime_error("Xvfb did not start:\n" + FileText(folder_ / "xvfb.log"));
    }
    display_ = std::string(":").append(number.substr(0, number.find('\n')));
}

void XSession::StartWindowManager() {
    // Its own configuration folders, so that a user's openbox settings cannot change what the
    // tests see; it runs the start-up command once it manages windows.
    std::vector<std::string> environment = ToolEnvironment();
    environment.push_back("XDG_CONFIG_HOME=" + (folder_ / "config").string());
    environment.push_back("XDG_CACHE_HOME=" + (folder_ / "cache").string());
    const fs::path log = folder_ / "openbox.log";
    windowManager_ = Spawn(
        {FindProgram({"openbox"}), "--startup", "echo openbox-ready"},
        {.log = log, .input = -1, .dieWithParent = true, .output = -1, .environment = environment});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (FileText(log).find("openbox-ready\n") == std::string::npos) {
        if (WaitFor(windowManager_, 0ms) != -1) {
            windowManager_ = -1;
            throw std::runtime_error("openbox ended at start:\n" + FileText(log));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("openbox did not start:\n" + FileText(log));
        }
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace testsupport
