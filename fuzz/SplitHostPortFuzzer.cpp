#include "settings/SplitHostPort.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const settings::HostPort split = settings::SplitHostPort(address);
    if (split.host.size() > address.size() || split.port < 0) {
        std::abort();
    }
    return 0;
}
