#include "settings/SplitHostPort.h"

#include <charconv>

namespace settings {
namespace {

std::string PortDigits(std::string_view address) {
    std::string digits;
    bool seenColon = false;
    for (const char c : address) {
        if (c == ':') {
            seenColon = true;
        } else if (!seenColon) {
            continue;
        } else if (c >= '0' && c <= '9') {
            digits += c;
        } else {
            break;
        }
    }
    return digits;
}

std::string RemoveAll(std::string_view text, std::string_view pattern) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t found = text.find(pattern); found != std::string_view::npos;
         found = text.find(pattern, start)) {
        out.append(text.substr(start, found - start));
        start = found + pattern.size();
    }
    out.append(text.substr(start));
    return out;
}

int32_t PortNumber(const std::string& digits) {
    int32_t port = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, port);
    if (digits.empty() || error != std::errc{} || stop != end) {
        return kDefaultMySqlPort;
    }
    return port;
}

} // namespace

HostPort SplitHostPort(std::string_view address) {
    const std::string digits = PortDigits(address);
    return HostPort{RemoveAll(address, ":" + digits), PortNumber(digits)};
}

} // namespace settings
