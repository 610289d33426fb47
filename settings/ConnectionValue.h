#pragma once

#include "settings/TIniFile.h"

#include <string>
#include <string_view>

namespace settings {

// The section of the host system's connection file that holds the settings.
inline constexpr std::string_view kConnectionSection = "connection";

// The decoded value of `key` in the connection section, or the empty text when the key is
// missing, empty or not valid hex.
std::string ReadConnectionValue(const TIniFile& reader, std::string_view key);

} // namespace settings
