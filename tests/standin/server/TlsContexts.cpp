#include "tests/standin/server/TlsContexts.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <string>

namespace testsupport::standin {
namespace {

[[noreturn]] void ThrowOpenSslError(const std::string& what) {
    char line[256] = "no detail";
    if (const unsigned long code = ERR_get_error()) {
        ERR_error_string_n(code, line, sizeof line);
    }
    ERR_clear_error();
    throw std::runtime_error("OpenSSL: " + what + ": " + line);
}

void LimitToTls10(SSL_CTX* context) {
    SSL_CTX_set_security_level(context, 0);
    if (SSL_CTX_set_min_proto_version(context, TLS1_VERSION) != 1 ||
        SSL_CTX_set_max_proto_version(context, TLS1_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0") != 1) {
        ThrowOpenSslError("cannot limit TLS to version 1.0");
    }
}

} // namespace

void FreeTlsContext::operator()(ssl_ctx_st* context) const {
    SSL_CTX_free(context);
}

TlsContext MakeServerTlsContext(const std::filesystem::path& certificate,
                                const std::filesystem::path& key, TlsProtocols protocols) {
    TlsContext context(SSL_CTX_new(TLS_server_method()));
    if (!context) {
        ThrowOpenSslError("cannot make a TLS context");
    }
    if (protocols == TlsProtocols::OnlyTls10) {
        LimitToTls10(context.get());
    } else if (SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1) {
        ThrowOpenSslError("cannot set the lowest TLS version");
    }
    if (SSL_CTX_use_certificate_chain_file(context.get(), certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
        ThrowOpenSslError("cannot load " + certificate.string());
    }
    return context;
}

} // namespace testsupport::standin
