#include "platform/PathText.h"

#ifdef _WIN32
#include "platform/Utf16.h"
#endif

namespace platform {

std::string PathText(const std::filesystem::path& path) {
#ifdef _WIN32
    // Windows names files in UTF-16.
    return Narrow(path.wstring());
#else
    return path.string();
#endif
}

} // namespace platform
