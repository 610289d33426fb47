#include "settings/FileExists.h"

#include <fstream>

namespace settings {

bool FileExists(const std::filesystem::path& path) noexcept {
    try {
        std::error_code error;
        const auto own = std::filesystem::symlink_status(path, error);
        if (error) {
            return false;
        }
        if (std::filesystem::is_regular_file(own)) {
            return true;
        }
        if (!std::filesystem::is_symlink(own)) {
            return false;
        }
        const auto target = std::filesystem::status(path, error);
        if (error || !std::filesystem::is_regular_file(target)) {
            return false;
        }
        return std::ifstream(path, std::ios::binary).is_open();
    } catch (...) {
        return false;
    }
}

} // namespace settings
