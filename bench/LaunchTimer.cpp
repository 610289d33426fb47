#include "bench/LaunchTimer.h"

#include "tests/support/Processes.h"

#include <X11/Xlib.h>

#include <csignal>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

long PeakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

} // namespace

Launch TimeLaunch(const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        throw std::runtime_error("no X display");
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = testsupport::Spawn(
        argv,
        {.log = {}, .input = -1, .dieWithParent = true, .output = -1, .environment = environment});
    Launch launch;
    bool mapped = false;
    while (!mapped) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            mapped = event.type == MapNotify && !event.xmap.override_redirect;
        }
        if (mapped) {
            launch.untilMapped = std::chrono::steady_clock::now() - started;
            break;
        }
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        if (poll(&ready, 1, 30000) <= 0) {
            kill(pid, SIGKILL);
            testsupport::WaitFor(pid, std::chrono::seconds(5));
            XCloseDisplay(display);
            throw std::runtime_error("the window did not map within 30 s");
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    launch.peakResidentKilobytes = PeakResidentKilobytes(pid);
    kill(pid, SIGTERM);
    testsupport::WaitFor(pid, std::chrono::seconds(10));
    XCloseDisplay(display);
    return launch;
}

} // namespace bench
