#pragma once

#include "app/ApplicationTitle.h"

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// What the program's window is made with.
struct WindowSetup {
    // The places searched for the host system's connection file, in order.
    std::vector<std::filesystem::path> connectionFileCandidates;
    // The error report's caption.
    std::string applicationTitle;
};

// The window's setup for the program running from `executable` (the platform's own record of
// the running file, never the command line): the connection file beside it, then in the host
// system's places, and the title from its file name, lowered by `lowerCase`.
WindowSetup ProgramWindowSetup(const std::filesystem::path& executable,
                               const LowerCaseFunction& lowerCase);

} // namespace app
