#pragma once

#include "tests/support/ConnectionFiles.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// An X server of the caller's own (Xvfb on a display it finds free itself), made the DISPLAY of
// this process and its children, optionally with a window manager, ready before the constructor
// returns, so that windows are placed, focused and closed as a user's are. Started by
// scripts/x-session.sh, the scripts' own; both end with the session, and when this process ends
// any other way.
class XSession {
public:
    explicit XSession(bool withWindowManager = true);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& Display() const { return display_; }

    // The environment entries of the X tools that drive the session (xdotool): a UTF-8 locale,
    // as window titles are UTF-8, and the same whatever the caller's, as the session's own
    // tools have it.
    static std::vector<std::string> ToolEnvironment();

private:
    void Stop();

    TemporaryFolder folder_;
    std::string display_;
    pid_t session_ = -1;
    // Only this process holds it; the session ends once it is closed.
    int sessionInput_ = -1;
};

// Runs xdotool with the arguments in the X tools' environment and returns what it printed.
std::string Xdotool(std::vector<std::string> arguments);

// Asks the top-level window with this id (as xdotool prints it) to close, as its title bar's
// close does: the WM_DELETE_WINDOW message, sent to the window itself, so that it reaches the
// program whichever window holds the focus and with or without a window manager. Throws when the
// display cannot be opened.
void AskToClose(const std::string& window);

} // namespace testsupport
