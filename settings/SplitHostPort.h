#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

struct HostPort {
    std::string host;
    int32_t port = 0;
    bool operator==(const HostPort&) const = default;
};

inline constexpr int32_t kDefaultMySqlPort = 3306;

// Splits a "host[:port]" address as the host system writes it: the digits after the first ":"
// (further colons skipped, any other character ending them) are the port; every occurrence of
// ":" followed by those digits is removed from the host. No digits, or digits that do not fit
// 32 bits, give port 3306.
HostPort SplitHostPort(std::string_view address);

} // namespace settings
