#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Where a program that an end-to-end test drives writes its output: a file in the folder the
// program runs from.
std::filesystem::path ProgramLogFile(const std::filesystem::path& folder);

// What the program has written there so far, for failure messages.
std::string ProgramLog(const std::filesystem::path& folder);

} // namespace testsupport
