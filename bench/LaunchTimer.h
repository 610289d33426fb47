#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct Launch {
    // From starting the program to its window being mapped; the window maps only after its
    // status line has been answered.
    std::chrono::duration<double, std::milli> untilMapped{};
    long peakResidentKilobytes = 0;
};

// Starts the program on the current DISPLAY (no window manager), with `environment`'s
// "NAME=VALUE" entries in place of ours, waits for its first top-level window to map, reads its
// peak resident memory and ends it.
Launch TimeLaunch(const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment);

} // namespace bench
