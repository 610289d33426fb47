#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace settings {

// A file that is there but could not be opened or read; what() is the system's own reason, in
// its own words.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every byte of the file at `path`. It is opened for reading only and, on Windows, shared every
// way, so that nothing another program does with the file is hindered. Throws FileReadError.
std::string ReadFileBytes(const std::filesystem::path& path);

} // namespace settings
