#pragma once

#include "tests/support/SessionRelay.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {
class TestCertificates;
class TestServer;
} // namespace testsupport

namespace testsupport::standin {

// What TLS the stand-in's greeting offers.
enum class StandInTls {
    None,
    // TLS 1.2 or 1.3 with the test certificate.
    Offered,
    // Offered, but TLS 1.0 alone, as an old server: a client on Debian 12's OpenSSL defaults
    // fails the TLS handshake.
    OnlyTls10,
};

// A switch to another login method, sent after the client's handshake response whatever the
// account's method. A client's answer that is the account's password (with or without the NUL
// that mysql_clear_password and dialog send) logs it in; any other answer is refused.
struct AuthSwitch {
    std::string method{};
    // The method's data, sent after its name.
    std::string data{};
    // The pre-4.1 "use the short scramble" request instead: 0xFE alone, no name and no data;
    // a client answers it with mysql_old_password.
    bool oneBytePacket = false;
};

// Which MySQL server the stand-in plays, and how its account logs in.
struct MySqlStandInOptions {
    // The greeting's server version and the login method it names.
    std::string serverVersion = "8.0.40";
    std::string greetingMethod = "caching_sha2_password";
    // caching_sha2_password, mysql_native_password or sha256_password.
    std::string accountMethod = "caching_sha2_password";
    // MySQL 8.4 starts with mysql_native_password off: an account that uses it cannot log in.
    bool nativePasswordLoaded = true;
    StandInTls tls = StandInTls::None;
    // The TLS above on the first connection's greeting only; the later ones offer none, as nodes
    // behind one address that differ would, or a server restarted with TLS off.
    bool tlsOnFirstConnectionOnly = false;
    // How long the greeting keeps a client waiting, as a loaded server or a slow link does.
    std::chrono::milliseconds greetingDelay{0};
    // require_secure_transport=ON: a login that did not switch to TLS is refused with error
    // 3159 once its password has been checked.
    bool requireSecureTransport = false;
    std::optional<AuthSwitch> forcedSwitch;
    // Sent in place of the RSA public key when a client asks for it, as a broken server (or one
    // in between) might: a client cannot encrypt the password with it.
    std::optional<std::string> publicKeyReplacement;

    // 5.7.44: mysql_native_password in the greeting and the account.
    static MySqlStandInOptions MySql57();
    // 8.0.40: caching_sha2_password in the greeting and the account.
    static MySqlStandInOptions MySql80();
    // 8.4.3: caching_sha2_password, and mysql_native_password not loaded.
    static MySqlStandInOptions MySql84();
};

enum class LoginOutcome {
    // The login and the backend's accepted it; the session is relayed.
    Accepted,
    // An error packet was sent: the stand-in's, or the backend's after the stand-in's check.
    Refused,
    TlsHandshakeFailed,
    // The client left, or sent what a server cannot read, before the login ended.
    Abandoned,
};

// caching_sha2_password's two ways of checking a password.
enum class CachingSha2Path {
    NotUsed,
    // The scramble checked against the cache: 0x01 0x03, then OK.
    Fast,
    // 0x01 0x04 "perform full authentication", then the password itself: inside TLS, or
    // RSA-encrypted over plain TCP.
    Full,
};

// By name, in a failed test's message.
void PrintTo(LoginOutcome outcome, std::ostream* out);
void PrintTo(CachingSha2Path path, std::ostream* out);

// What a client answered a forced switch with.
struct SwitchAnswer {
    // The method the switch named ("mysql_old_password" for the one-byte packet).
    std::string method;
    // Nothing when the client closed instead of answering.
    std::optional<std::string> bytes;
};

// One client connection's login, as the stand-in saw it.
struct LoginRecord {
    // The connection's place in BytesInClear().
    std::size_t session = 0;
    std::string user;
    // The method the client named in its handshake response.
    std::string clientMethod;
    // The method the password was checked with.
    std::string method;
    CachingSha2Path cachingSha2 = CachingSha2Path::NotUsed;
    // The client asked for the RSA public key (caching_sha2_password or sha256_password).
    bool publicKeyRequested = false;
    bool overTls = false;
    // The TLS version agreed, such as "TLSv1.3"; empty without TLS.
    std::string tlsVersion;
    LoginOutcome outcome = LoginOutcome::Abandoned;
    // The error packet's content when refused.
    std::optional<ServerError> error;
    std::optional<SwitchAnswer> switchAnswer;
};

// A stand-in MySQL server on a free loopback port, for the logins that Debian's MariaDB cannot
// show: it speaks MySQL's handshake and login itself (protocol 10, TLS on request, the
// mysql_native_password, caching_sha2_password and sha256_password exchanges, AuthSwitchRequest),
// checking the password as MySQL does, and once a login is accepted it logs in to the backend
// MariaDB as the same account with what the client negotiated, forwards the backend's OK and
// relays the session both ways until either side closes. It serves any number of sessions at
// once; destroying it ends them all and joins its threads.
class MySqlStandIn {
public:
    // `user` and `password` name the one account it knows, which must also be the backend's.
    MySqlStandIn(std::string backendHost, int backendPort, std::string user, std::string password,
                 MySqlStandInOptions options, const TestCertificates& certificates);
    // In front of the harness's server, for its application account, with the shared
    // certificates.
    explicit MySqlStandIn(const TestServer& backend, MySqlStandInOptions options = {});
    ~MySqlStandIn();
    MySqlStandIn(const MySqlStandIn&) = delete;
    MySqlStandIn& operator=(const MySqlStandIn&) = delete;

    const std::string& Host() const;
    int Port() const;

    // Empties the caching_sha2_password cache, as FLUSH PRIVILEGES or a restart does, so the
    // next login is the full one again.
    void ForgetCachedLogins();

    // The logins ended so far, in the order they ended.
    std::vector<LoginRecord> Logins() const;
    // Those of them that were accepted, in the same order.
    std::vector<LoginRecord> AcceptedLogins() const;
    // Waits until `count` logins have ended, or `enough` holds for those ended, or `limit` has
    // passed, and returns them all.
    std::vector<LoginRecord>
    WaitForLogins(std::size_t count,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    std::vector<LoginRecord>
    WaitForLogins(const std::function<bool(const std::vector<LoginRecord>&)>& enough,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Per connection, in the order they were taken: every byte the client sent while its
    // connection was not TLS (the SSLRequest alone for a connection that switched).
    std::vector<std::string> BytesInClear() const;
    // Whether a client sent `text` in clear on any connection (a password, say).
    bool SawInClear(std::string_view text) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace testsupport::standin
