#pragma once

#include <filesystem>

namespace settings {

// Whether `path` names an existing file: a regular file counts, a folder never does, and a
// symbolic link counts only when it leads to a file that can be opened for reading. Raises
// nothing.
bool FileExists(const std::filesystem::path& path) noexcept;

} // namespace settings
