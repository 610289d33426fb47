#include "bench/Command.h"

#include <exception>
#include <iostream>

namespace bench {

int Run(int argc, char* argv[], const Command& command,
        const std::function<void(const Arguments&)>& measure) {
    const std::size_t count = command.programs.size();
    if (argc < 0 || static_cast<std::size_t>(argc) < count + 1) {
        std::cerr << "usage: " << command.name;
        for (const std::string_view program : command.programs) {
            std::cerr << " " << program;
        }
        std::cerr << " [--quick]\n";
        return 2;
    }
    Arguments arguments{std::vector<std::string>(argv + 1, argv + 1 + count),
                        static_cast<std::size_t>(argc) > count + 1 &&
                            std::string_view(argv[count + 1]) == "--quick"};
    try {
        measure(arguments);
    } catch (const std::exception& error) {
        std::cerr << command.name << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace bench
