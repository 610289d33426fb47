#include "tests/standin/server/LoginCrypto.h"

#include <fstream>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <sstream>
#include <stdexcept>

namespace testsupport::standin::logincrypto {
namespace {

constexpr std::size_t kNonceLength = 20;

std::string Digest(std::string_view data, const EVP_MD* kind) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_Digest(data.data(), data.size(), out, &length, kind, nullptr) != 1) {
        throw std::runtime_error("OpenSSL: digest failed");
    }
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string Xor(std::string_view left, std::string_view right) {
    std::string out(left);
    for (std::size_t i = 0; i < out.size() && i < right.size(); ++i) {
        out[i] = static_cast<char>(out[i] ^ right[i]);
    }
    return out;
}

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return text.str();
}

} // namespace

std::string Sha1(std::string_view data) {
    return Digest(data, EVP_sha1());
}

std::string Sha256(std::string_view data) {
    return Digest(data, EVP_sha256());
}

std::string MakeNonce() {
    unsigned char bytes[kNonceLength];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("OpenSSL: no random bytes");
    }
    std::string nonce;
    for (unsigned char byte : bytes) {
        byte &= 0x7F;
        if (byte == '\0' || byte == '$') {
            ++byte;
        }
        nonce += static_cast<char>(byte);
    }
    return nonce;
}

std::string NativeAnswer(std::string_view password, std::string_view nonce) {
    const std::string stage1 = Sha1(password);
    return Xor(stage1, Sha1(std::string(nonce) + Sha1(stage1)));
}

bool NativeAnswerMatches(std::string_view answer, std::string_view nonce,
                         std::string_view doubleSha1) {
    if (answer.size() != doubleSha1.size()) {
        return false;
    }
    const std::string stage1 = Xor(answer, Sha1(std::string(nonce) + std::string(doubleSha1)));
    return Sha1(stage1) == doubleSha1;
}

bool CachingSha2AnswerMatches(std::string_view answer, std::string_view nonce,
                              std::string_view doubleSha256) {
    if (answer.size() != doubleSha256.size()) {
        return false;
    }
    const std::string stage1 = Xor(answer, Sha256(std::string(doubleSha256) + std::string(nonce)));
    return Sha256(stage1) == doubleSha256;
}

std::string XorWithNonce(std::string_view data, std::string_view nonce) {
    std::string out(data);
    for (std::size_t i = 0; i < out.size() && !nonce.empty(); ++i) {
        out[i] = static_cast<char>(out[i] ^ nonce[i % nonce.size()]);
    }
    return out;
}

void RsaKeyPair::Free::operator()(evp_pkey_st* key) const {
    EVP_PKEY_free(key);
}

RsaKeyPair::RsaKeyPair(const std::filesystem::path& privateKey,
                       const std::filesystem::path& publicKey)
    : publicPem_(FileText(publicKey)) {
    const std::string pem = FileText(privateKey);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    key_.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key_) {
        throw std::runtime_error("OpenSSL: cannot read the RSA key " + privateKey.string());
    }
}

RsaKeyPair::~RsaKeyPair() = default;

std::optional<std::string> RsaKeyPair::Decrypt(std::string_view cipher) const {
    // A block that is not one leaves OpenSSL's errors behind, which would be read as another's.
    struct ClearErrors {
        ~ClearErrors() { ERR_clear_error(); }
    } clearErrors;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(key_.get(), nullptr), &EVP_PKEY_CTX_free);
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.data());
    std::size_t length = 0;
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
        EVP_PKEY_decrypt(context.get(), nullptr, &length, in, cipher.size()) != 1) {
        return std::nullopt;
    }
    std::string plain(length, '\0');
    if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in,
                         cipher.size()) != 1) {
        return std::nullopt;
    }
    plain.resize(length);
    return plain;
}

} // namespace testsupport::standin::logincrypto
