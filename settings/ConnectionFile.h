#pragma once

#include "settings/FileExists.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace settings {

using FileProbe = std::function<bool(const std::filesystem::path&)>;

inline constexpr const char* kConnectionFileName = "connection.conf";

// A folder where the host system keeps its connection file: as the Windows program names it, and
// as the Linux program does, which looks for the same folders under the root (for development and
// the demo).
struct HostSystemFolder {
    std::string_view onWindows;
    std::string_view onLinux;
};

// The host system's own folders, searched in this order after the program's folder.
inline constexpr auto kHostSystemFolders = std::to_array<HostSystemFolder>({
    {R"(C:\Velmarotex)", "/Velmarotex"},
    {R"(C:\Velmarotex\Velmarotex)", "/Velmarotex/Velmarotex"},
});

// The connection file in each of kHostSystemFolders, as this platform names them.
std::vector<std::filesystem::path> HostSystemConnectionFiles();

// Where to look for the connection file, in order: beside the executable, then `fallbackFiles`.
std::vector<std::filesystem::path>
ConnectionFileCandidates(const std::filesystem::path& executableFolder,
                         const std::vector<std::filesystem::path>& fallbackFiles);

// The first candidate that exists, or an empty path when none does.
std::filesystem::path FindConnectionFile(const std::vector<std::filesystem::path>& candidates,
                                         const FileProbe& exists = FileExists);

} // namespace settings
