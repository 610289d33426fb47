#pragma once

#include "settings/FileExists.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace settings {

using FileProbe = std::function<bool(const std::filesystem::path&)>;

inline constexpr const char* kConnectionFileName = "connection.conf";

// The host system's own places for its connection file, searched after the program's folder.
std::vector<std::filesystem::path> HostSystemConnectionFiles();

// Where to look for the connection file, in order: beside the executable, then `fallbackFiles`.
std::vector<std::filesystem::path>
ConnectionFileCandidates(const std::filesystem::path& executableFolder,
                         const std::vector<std::filesystem::path>& fallbackFiles);

// The first candidate that exists, or an empty path when none does.
std::filesystem::path FindConnectionFile(const std::vector<std::filesystem::path>& candidates,
                                         const FileProbe& exists = FileExists);

} // namespace settings
