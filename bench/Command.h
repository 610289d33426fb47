#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// What a benchmark's command line says: the programs it measures, and whether it only proves
// that the measurements run (--quick after them).
struct Arguments {
    std::vector<std::string> programs;
    bool quick = false;
};

// How a benchmark is called: its name, and what each program it takes is.
struct Command {
    std::string_view name;
    std::vector<std::string_view> programs;
};

// Runs `measure` with the command line's arguments and returns the exit code: 2, with the usage,
// when programs are missing; 1, with the error's message, when measuring fails.
int Run(int argc, char* argv[], const Command& command,
        const std::function<void(const Arguments&)>& measure);

} // namespace bench
