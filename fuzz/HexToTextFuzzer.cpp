#include "settings/HexToText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view hex(reinterpret_cast<const char*>(data), size);
    try {
        const std::string text = settings::HexToText(hex);
        // Every decoded character takes one or two bytes of UTF-8; two hex digits make one.
        if (text.size() > hex.size()) {
            std::abort();
        }
    } catch (const settings::ConversionError&) {
    }
    return 0;
}
