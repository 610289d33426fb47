#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

// The hashes and the RSA step of MySQL's password login methods, from the server's side.
namespace testsupport::standin::logincrypto {

std::string Sha1(std::string_view data);
std::string Sha256(std::string_view data);

// A greeting's 20 random bytes, as MySQL makes them: 7-bit, never NUL and never '$'.
std::string MakeNonce();

// mysql_native_password: SHA1(password) XOR SHA1(nonce + SHA1(SHA1(password))); the server
// keeps SHA1(SHA1(password)) and checks an answer against that alone.
std::string NativeAnswer(std::string_view password, std::string_view nonce);
bool NativeAnswerMatches(std::string_view answer, std::string_view nonce,
                         std::string_view doubleSha1);

// caching_sha2_password's fast login: SHA256(password) XOR SHA256(SHA256(SHA256(password)) +
// nonce), checked against the cached SHA256(SHA256(password)).
bool CachingSha2AnswerMatches(std::string_view answer, std::string_view nonce,
                              std::string_view doubleSha256);

// Each byte of `data` XOR the nonce's byte at the same place, the nonce repeated.
std::string XorWithNonce(std::string_view data, std::string_view nonce);

// The server's RSA key pair for the SHA-2 methods' password exchange over plain TCP.
class RsaKeyPair {
public:
    RsaKeyPair(const std::filesystem::path& privateKey, const std::filesystem::path& publicKey);
    ~RsaKeyPair();
    RsaKeyPair(const RsaKeyPair&) = delete;
    RsaKeyPair& operator=(const RsaKeyPair&) = delete;

    // The public key as the server sends it on request: PEM text.
    const std::string& PublicPem() const { return publicPem_; }
    // RSA-OAEP decryption, as the clients encrypt; nothing when the bytes are no such block.
    std::optional<std::string> Decrypt(std::string_view cipher) const;

private:
    struct Free {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, Free> key_;
    std::string publicPem_;
};

} // namespace testsupport::standin::logincrypto
