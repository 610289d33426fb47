#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

// An X server of the caller's own (Xvfb on a free display), made the DISPLAY of this process
// and its children, optionally with a window manager so that windows can be closed as a user
// closes them. Both end with the session.
class XSession {
public:
    explicit XSession(bool withWindowManager = true);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& Display() const { return display_; }

private:
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t windowManager_ = -1;
};

} // namespace testsupport
