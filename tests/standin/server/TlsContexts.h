#pragma once

#include <filesystem>
#include <memory>

struct ssl_ctx_st;

namespace testsupport::standin {

// What TLS a server context agrees to.
enum class TlsProtocols {
    // TLS 1.2 and 1.3, as current servers do.
    Current,
    // TLS 1.0 alone, at OpenSSL's security level 0, as old servers had it: a client at OpenSSL
    // 3's default security level (1, Debian 12's) refuses the MD5+SHA-1 signature that TLS 1.0
    // needs, so the handshake fails.
    OnlyTls10,
};

struct FreeTlsContext {
    void operator()(ssl_ctx_st* context) const;
};
using TlsContext = std::unique_ptr<ssl_ctx_st, FreeTlsContext>;

// A TLS server context with this certificate and key; throws with OpenSSL's message.
TlsContext MakeServerTlsContext(const std::filesystem::path& certificate,
                                const std::filesystem::path& key, TlsProtocols protocols);

} // namespace testsupport::standin
