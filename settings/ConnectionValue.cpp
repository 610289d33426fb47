#include "settings/ConnectionValue.h"

#include "settings/HexToText.h"

namespace settings {

std::string ReadConnectionValue(const TIniFile& reader, std::string_view key) {
    const std::string raw = reader.ReadString(kConnectionSection, key, "");
    if (raw.empty()) {
        return {};
    }
    try {
        return HexToText(raw);
    } catch (...) {
        // A value that does not decode counts as not set; the connect attempt reports the rest.
        return {};
    }
}

} // namespace settings
