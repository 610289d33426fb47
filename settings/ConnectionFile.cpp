#include "settings/ConnectionFile.h"

namespace settings {

std::vector<std::filesystem::path> HostSystemConnectionFiles() {
#ifdef _WIN32
    return {R"(C:\Velmarotex\connection.conf)", R"(C:\Velmarotex\Velmarotex\connection.conf)"};
#else
    return {"/Velmarotex/connection.conf", "/Velmarotex/Velmarotex/connection.conf"};
#endif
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
