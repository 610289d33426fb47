#pragma once

#include "tests/standin/server/LoginCrypto.h"
#include "tests/standin/server/MySqlStandIn.h"
#include "tests/standin/server/PacketStream.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

struct ssl_ctx_st;

namespace testsupport::standin {

// What a MariaDB server's greeting says that the stand-in needs.
struct BackendGreeting {
    uint32_t capabilities = 0;
    uint32_t threadId = 0;
    uint16_t status = 0;
    std::string nonce;
    std::string method;
};

// What a client's HandshakeResponse41 carries; its capabilities are those both sides offered.
struct HandshakeResponse {
    uint32_t capabilities = 0;
    uint32_t maxPacketSize = 0;
    uint8_t collation = 0;
    std::string user;
    std::string authResponse;
    std::optional<std::string> database;
    std::string method;
};

// caching_sha2_password's cache: an account's SHA256(SHA256(password)) after a full login.
class LoginCache {
public:
    void Remember(const std::string& user, std::string doubleSha256);
    std::optional<std::string> Find(const std::string& user) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> entries_;
};

struct StandInAccount {
    std::string user;
    std::string password;
};

// All a login needs besides its connection; shared by the stand-in's sessions.
struct LoginSettings {
    const MySqlStandInOptions& options;
    const StandInAccount& account;
    const logincrypto::RsaKeyPair& rsa;
    // Null when the greeting offers no TLS.
    ssl_ctx_st* tls;
    LoginCache& cache;
};

// MySQL's side of one connection's handshake and login, from the greeting to the point where
// the OK would be sent. It fills `record` as it goes and, on a refusal, calls `publish` with it
// before the error packet leaves, so that a client that has seen the refusal finds it recorded.
class ServerLogin {
public:
    ServerLogin(PacketStream& client, const LoginSettings& settings, std::string clientHost,
                LoginRecord& record, std::function<void()> publish);

    // True when the password was accepted; false when the client was refused. Throws
    // StreamClosed, TlsHandshakeFailed or mysqlwire::MalformedPacket when it cannot go on.
    bool Run(const BackendGreeting& backend);

    const HandshakeResponse& Response() const { return response_; }
    // The sequence number of the packet that ends the login.
    uint8_t NextSequence() const { return sequence_; }

private:
    void SendGreeting(const BackendGreeting& backend);
    void ReadHandshakeResponse();
    bool Authenticate();
    std::string SwitchTo(const std::string& method, const std::string& data);
    bool CheckForcedSwitch(const AuthSwitch& request);
    bool CheckNative(const std::string& answer);
    bool CheckCachingSha2(const std::string& answer);
    bool CheckSha256(std::string answer);
    // The password inside an RSA block that a client encrypted for this connection.
    std::optional<std::string> DecryptPassword(const std::string& cipher) const;
    void SendPublicKey();
    bool Accept();
    bool Refuse(const ServerError& error);
    bool RefuseAccess(bool passwordUsed);
    bool KnownUser() const { return response_.user == settings_.account.user; }
    bool PasswordMatches(const std::string& password) const {
        return KnownUser() && password == settings_.account.password;
    }

    std::string Read();
    void Write(const std::string& payload);

    PacketStream& client_;
    const LoginSettings& settings_;
    std::string clientHost_;
    LoginRecord& record_;
    std::function<void()> publish_;
    std::string nonce_;
    uint32_t greetingCapabilities_ = 0;
    HandshakeResponse response_;
    uint8_t sequence_ = 0;
};

} // namespace testsupport::standin
