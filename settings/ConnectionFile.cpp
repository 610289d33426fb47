#include "settings/ConnectionFile.h"

namespace settings {

std::vector<std::filesystem::path> HostSystemConnectionFiles() {
    std::vector<std::filesystem::path> files;
    for (const HostSystemFolder& folder : kHostSystemFolders) {
#ifdef _WIN32
        files.push_back(std::filesystem::path(folder.onWindows) / kConnectionFileName);
#else
        files.push_back(std::filesystem::path(folder.onLinux) / kConnectionFileName);
#endif
    }
    return files;
}

std::vector<std::filesystem::path>
ConnectionFileCandidates(const std::filesystem::path& executableFolder,
                         const std::vector<std::filesystem::path>& fallbackFiles) {
    std::vector<std::filesystem::path> candidates{executableFolder / kConnectionFileName};
    candidates.insert(candidates.end(), fallbackFiles.begin(), fallbackFiles.end());
    return candidates;
}

std::filesystem::path FindConnectionFile(const std::vector<std::filesystem::path>& candidates,
                                         const FileProbe& exists) {
    for (const auto& candidate : candidates) {
        if (exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

} // namespace settings
