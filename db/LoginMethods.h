#pragma once

#include <array>
#include <string_view>

namespace db {

// The only login methods the program answers a server with. None of them sends the password
// readably: the native and ed25519 ones send a scramble, the SHA-2 ones send the password only
// inside TLS or encrypted with the server's RSA key. A server asking for any other method (clear
// text, a dialog, the pre-4.1 scramble, a method not built in) is refused before it is answered.
inline constexpr std::array<std::string_view, 4> kAllowedLoginMethods = {
    "mysql_native_password", "caching_sha2_password", "sha256_password", "client_ed25519"};

} // namespace db
