#include "db/SessionOpening.h"

#include "db/ClientErrors.h"
#include "db/DatabaseError.h"
#include "db/LoginMethods.h"
#include "text/OperatorTexts.h"

#include <chrono>
#include <errmsg.h>
#include <mysql.h>
#include <optional>
#include <string_view>
#include <variant>

namespace db {
namespace {

// libmariadb waits for the kernel by default, which can freeze the window for minutes on an
// address that drops packets. It covers the server's greeting and the TLS handshake too, so an
// address that accepts but never speaks also fails within it.
constexpr std::chrono::seconds kConnectTimeout{15};

// How one attempt asks for TLS. The library takes any TLS option for a promise that the channel
// is encrypted, even where the server offered no TLS and the session went on in the clear; its
// caching_sha2_password login then sends the password as it stands. So TLS without verification
// is only asked for once the server has shown that it offers it.
enum class Encryption {
    // Only finds out whether the server offers TLS; it never gets as far as the login. With
    // certificate verification the library refuses a server that offers no TLS before anything
    // is sent to it, and a cipher that no TLS library knows ends TLS with one that offers it at
    // once, before any handshake. The station has nothing to verify a certificate against, so a
    // handshake here would only load the system's trusted certificates, and on Windows build a
    // chain to them, to fail all the same.
    Probe,
    // TLS, the certificate taken as it comes.
    Unverified,
    // No TLS option at all.
    None,
};

// A cipher name that no TLS library accepts; not a TLS version either, which one library would
// take for a list of ciphers.
constexpr const char* kProbeOnlyCipher = "crd-probe-only";

struct Failure {
    unsigned code = 0;
    std::string message;
    // Whether the server's greeting arrived, and whether it offered TLS.
    bool greeted = false;
    bool offeredTls = false;
    // Whether the attempt ran out of time rather than being answered.
    bool timedOut = false;
};

using Attempt = std::variant<ClientHandle, Failure>;

// The allowed methods as the library's option takes them, separated by commas.
std::string AllowedLoginMethodOption() {
    std::string list;
    for (const std::string_view method : kAllowedLoginMethods) {
        list.append(list.empty() ? "" : ",").append(method);
    }
    return list;
}

const char* NullWhenEmpty(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

void SetOptions(MYSQL* mysql, const ConnectionParameters& parameters, Encryption encryption) {
    // Without it, "localhost" or an empty host on Unix means the library's default socket, or
    // the one MYSQL_UNIX_PORT names, and the port is ignored.
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(mysql, MYSQL_OPT_PROTOCOL, &tcp);
    const auto connectTimeout = static_cast<unsigned>(kConnectTimeout.count());
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &parameters.readWriteTimeoutSeconds);
    mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &parameters.readWriteTimeoutSeconds);
    // Chosen through the option so that connecting sends no extra statement.
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const std::string methods = AllowedLoginMethodOption();
    mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, methods.c_str());
    const my_bool on = 1;
    if (encryption == Encryption::Probe) {
        mysql_optionsv(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        mysql_optionsv(mysql, MYSQL_OPT_SSL_CIPHER, kProbeOnlyCipher);
    } else if (encryption == Encryption::Unverified) {
        mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    }
}

Failure FailureOf(MYSQL* mysql, std::chrono::steady_clock::duration took) {
    unsigned long capabilities = 0;
    mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities);
    // The system's timer may end a wait a little early (Windows counts in timer ticks).
    const bool timedOut = took >= kConnectTimeout - std::chrono::seconds(1);
    return Failure{mysql_errno(mysql), ClientErrorMessage(mysql), capabilities != 0,
                   (capabilities & CLIENT_SSL) != 0, timedOut};
}

Attempt Connect(const ConnectionParameters& parameters, Encryption encryption) {
    ClientHandle handle(mysql_init(nullptr));
    if (!handle) {
        return Failure{CR_OUT_OF_MEMORY, std::string(text::kClientOutOfMemory)};
    }
    SetOptions(handle.get(), parameters, encryption);
    const auto started = std::chrono::steady_clock::now();
    if (!mysql_real_connect(handle.get(), NullWhenEmpty(parameters.server),
                            NullWhenEmpty(parameters.username), parameters.password.c_str(),
                            NullWhenEmpty(parameters.database),
                            static_cast<unsigned>(parameters.port), nullptr, 0)) {
        return FailureOf(handle.get(), std::chrono::steady_clock::now() - started);
    }
    return handle;
}

// A TLS failure that a less demanding attempt may get past; never one that ran out of time,
// which the next attempt would most likely wait out again.
bool IsTlsFailure(const Attempt& attempt) {
    const auto* failure = std::get_if<Failure>(&attempt);
    return failure != nullptr && failure->code == CR_SSL_CONNECTION_ERROR && !failure->timedOut;
}

std::string WithSentence(std::string message, std::string_view sentence) {
    if (!message.empty()) {
        message += message.back() == '.' ? " " : ". ";
    }
    return message.append(sentence);
}

// The operator's message for a failed login, where the library's own would send them looking in
// the wrong place.
std::string OperatorMessage(const Failure& failure) {
    if (failure.code == CR_PLUGIN_NOT_ALLOWED) {
        // The library's message names the method of the server's greeting, not the one refused.
        return text::RefusedLoginMethod(kAllowedLoginMethods);
    }
    // A login method that failed without saying why leaves only the library's "Unknown error"
    // or "Can't connect to server (0).", although the server answered.
    const bool saysNothing = failure.code == CR_UNKNOWN_ERROR ||
                             (failure.code == CR_SERVER_LOST &&
                              failure.message.starts_with("Can't connect to server ("));
    if (failure.greeted && saysNothing) {
        return std::string(text::kLoginNotCompleted);
    }
    return failure.message;
}

// Throws the attempt's failure, telling also why the TLS that the server offered was not used.
[[noreturn]] void Throw(const Failure& failure, const std::optional<Failure>& tlsFailure) {
    std::string message = OperatorMessage(failure);
    if (tlsFailure) {
        message = WithSentence(std::move(message), text::TlsNotEstablished(tlsFailure->message));
    }
    // A session that never opened cannot be lost: "lost" is kept for sessions that were.
    throw DatabaseError(failure.code, message);
}

} // namespace

void ClientHandleCloser::operator()(st_mysql* handle) const {
    mysql_close(handle);
}

ClientHandle OpenClientSession(const ConnectionParameters& parameters) {
    Attempt attempt = Connect(parameters, Encryption::Probe);
    std::optional<Failure> tlsFailure;
    if (IsTlsFailure(attempt) && std::get<Failure>(attempt).offeredTls) {
        attempt = Connect(parameters, Encryption::Unverified);
        if (IsTlsFailure(attempt)) {
            // Offered, but not in a form this client accepts (only an old TLS version, say).
            tlsFailure = std::get<Failure>(attempt);
        }
    }
    if (IsTlsFailure(attempt)) {
        attempt = Connect(parameters, Encryption::None);
    }
    if (const auto* failure = std::get_if<Failure>(&attempt)) {
        Throw(*failure, tlsFailure);
    }
    return std::move(std::get<ClientHandle>(attempt));
}

} // namespace db
