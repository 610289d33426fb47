#pragma once

#include "tests/support/ConnectionFiles.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// An X server of the caller's own (Xvfb on a display it finds free itself), made the DISPLAY of
// this process and its children, optionally with a window manager, ready before the constructor
// returns, so that windows are placed, focused and closed as a user's are. Both end with the
// session.
class XSession {
public:
    explicit XSession(bool withWindowManager = true);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& Display() const { return display_; }

    // The environment entries of the X tools that serve and drive the session (Xvfb, openbox,
    // xdotool): a UTF-8 locale, as window titles are UTF-8, and the same whatever the caller's.
    static std::vector<std::string> ToolEnvironment();

private:
    void StartServer();
    void StartWindowManager();
    void Stop();

    TemporaryFolder folder_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t windowManager_ = -1;
};

} // namespace testsupport
