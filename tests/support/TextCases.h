#pragma once

#include <ostream>
#include <string>

namespace testsupport {

// A text the program makes, and what it must read, letter for letter: a case of the tables that
// write out the texts and statements the rest of the tests refer to by name.
struct TextCase {
    const char* name;
    std::string text;
    std::string expected;
};

inline void PrintTo(const TextCase& textCase, std::ostream* out) {
    *out << textCase.name;
}

} // namespace testsupport
