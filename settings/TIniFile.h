#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace settings {

// Reads a file in the private-profile (INI) layout the way the Windows profile reader does.
// The file is read once, when the reader is made (ReadFileBytes); a file that cannot be read
// throws FileReadError with the system's reason. Nothing is ever written back.
class TIniFile {
public:
    explicit TIniFile(const std::filesystem::path& path);
    // A reader over bytes already in memory, laid out as a file would be.
    static TIniFile FromBytes(std::string bytes);

    // The value of `key` in the first section named `section` (names match regardless of case),
    // blanks trimmed, ended at a NUL byte, one pair of enclosing quotes removed and cut to 2047
    // characters; or `defaultValue` when there is no such key or its first line has no '='.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // The longest value handed out, as the platform's 2048-character buffer allows.
    static constexpr std::size_t kMaxValueLength = 2047;

private:
    struct FromText {};
    TIniFile(FromText, std::string text) : text_(std::move(text)) {}

    std::string text_;
};

} // namespace settings
