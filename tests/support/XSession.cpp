#include "tests/support/XSession.h"

#include "tests/support/Processes.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include <X11/Xlib.h>

namespace testsupport {

using namespace std::chrono_literals;

XSession::XSession(bool withWindowManager) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for the X session");
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        throw std::runtime_error("cannot make a pipe for the X session");
    }
    sessionInput_ = input[1];
    std::vector<std::string> command{FindProgram({"bash"}), CRD_X_SESSION_SCRIPT,
                                     folder_.Path().string()};
    if (withWindowManager) {
        command.push_back("--window-manager");
    }
    try {
        session_ = Spawn(
            command, {.log = folder_ / "x-session.log", .input = input[0], .output = output[1]});
    } catch (...) {
        close(input[0]);
        close(output[0]);
        close(output[1]);
        Stop();
        throw;
    }
    close(input[0]);
    close(output[1]);
    // Both waits of the script are bounded by a minute each.
    const std::string said = ReadFrom(output[0], 150s, [](std::string_view text) {
        return text.find('\n') != std::string_view::npos;
    });
    close(output[0]);
    if (!said.starts_with(":") || said.size() < 3 ||
        !std::isdigit(static_cast<unsigned char>(said[1]))) {
        Stop();
        throw std::runtime_error("the X session did not start:\n" +
                                 ReadFile(folder_ / "x-session.log"));
    }
    display_ = said.substr(0, said.find('\n'));
    setenv("DISPLAY", display_.c_str(), 1);
}

XSession::~XSession() {
    Stop();
}

void XSession::Stop() {
    if (sessionInput_ >= 0) {
        close(sessionInput_);
        sessionInput_ = -1;
    }
    if (session_ > 0) {
        // The script stops the window manager and the server within five seconds each; past
        // that, its whole process group goes.
        if (WaitFor(session_, 20s) == -1) {
            kill(-session_, SIGKILL);
            WaitFor(session_, 5s);
        }
        session_ = -1;
    }
}

std::vector<std::string> XSession::ToolEnvironment() {
    return {"LC_ALL=C.UTF-8"};
}

std::string Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), FindProgram({"xdotool"}));
    return Capture(arguments, 10s, XSession::ToolEnvironment());
}

void AskToClose(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        throw std::runtime_error("cannot open the X display to close window " + window);
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = std::stoul(window);
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, request.xclient.window, False, NoEventMask, &request);
    // Once the server has taken the request, the program has it, whatever happens to this
    // connection.
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0) {
        throw std::runtime_error("the X server refused to pass the close to window " + window);
    }
}

} // namespace testsupport
