#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The path as UTF-8 text, to be shown.
std::string PathText(const std::filesystem::path& path);

} // namespace platform
