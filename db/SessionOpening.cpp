#include "db/SessionOpening.h"

#include "db/ClientErrors.h"
#include "db/DatabaseError.h"
#include "db/LoginMethods.h"
#include "db/Waits.h"
#include "text/OperatorTexts.h"
#include "text/Sentences.h"

#include <chrono>
#include <errmsg.h>
#include <mysql.h>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

// Connector/C's hook on every read and write of its own; exported by the library, declared in no
// header of it.
extern "C" int ma_pvio_register_callback(my_bool registerCallback,
                                         void (*callback)(int mode, MYSQL* mysql,
                                                          const unsigned char* buffer,
                                                          size_t length));

namespace db {
namespace {

// How one attempt asks for TLS.
enum class Encryption {
    // TLS whenever this connection's own greeting offers it, the certificate taken as it comes
    // (the station has nothing to verify it against); without it where the greeting offers none.
    // The library's SHA-2 logins are mended to send the password as it stands only inside an
    // established TLS channel, so going on without TLS gives nothing away.
    WhenOffered,
    // No TLS option at all: only after a TLS handshake that failed.
    None,
};

// What the client library moved over one connection attempt outside TLS, from its own record of
// every read and write: how many writes went out, and when bytes last moved. When TLS is asked
// for and offered, the first write is the request to switch to TLS and the handshake follows at
// once, with no read or write of the library's own until it is done (the TLS code talks to the
// socket itself); the time since the last one is then the handshake's own wait.
struct PlainTraffic {
    const MYSQL* mysql = nullptr;
    int writes = 0;
    std::chrono::steady_clock::time_point lastMoved{};
};

// The attempt this thread is making; each thread makes one at a time.
thread_local PlainTraffic tAttemptTraffic;

extern "C" void NoteTraffic(int mode, MYSQL* mysql, const unsigned char* /*buffer*/,
                            size_t length) {
    constexpr int kWrite = 1;
    if (mysql != tAttemptTraffic.mysql) {
        return;
    }
    // A failed read or write hands its -1 over as a length.
    if (static_cast<std::make_signed_t<size_t>>(length) <= 0) {
        return;
    }
    if (mode == kWrite) {
        ++tAttemptTraffic.writes;
    }
    tAttemptTraffic.lastMoved = std::chrono::steady_clock::now();
}

// Registered once, before main() and so before any thread connects: the library's list of hooks
// is not guarded against a change while another thread reads it.
[[maybe_unused]] const bool kTrafficNoted = ma_pvio_register_callback(1, NoteTraffic) == 0;

struct Failure {
    unsigned code = 0;
    std::string message;
    // Whether the server's greeting arrived, and whether it offered TLS.
    bool greeted = false;
    bool offeredTls = false;
    // Whether the TLS handshake began (the request to switch went out and nothing after it), and
    // whether it ended by running out of time rather than being answered.
    bool inTlsHandshake = false;
    bool handshakeTimedOut = false;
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
    // The library bounds each wait of the opening by its connect time-out, and each read and write
    // of a statement by its read and write time-outs.
    const auto connectWait = static_cast<unsigned>(kConnectWait.count());
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectWait);
    const auto statementWait = static_cast<unsigned>(parameters.statementWait.count());
    mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &statementWait);
    mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &statementWait);
    // Chosen through the option so that connecting sends no extra statement.
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const std::string methods = AllowedLoginMethodOption();
    mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, methods.c_str());
    if (encryption == Encryption::WhenOffered) {
        // This library's "enforce" asks for TLS and, with no certificate check, goes on without
        // it where the greeting offers none.
        const my_bool on = 1;
        mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    }
}

Failure FailureOf(MYSQL* mysql, Encryption encryption) {
    unsigned long capabilities = 0;
    mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities);
    Failure failure{mysql_errno(mysql), ClientErrorMessage(mysql), capabilities != 0,
                    (capabilities & CLIENT_SSL) != 0};
    failure.inTlsHandshake =
        encryption == Encryption::WhenOffered && failure.offeredTls && tAttemptTraffic.writes == 1;
    failure.handshakeTimedOut =
        failure.inTlsHandshake && std::chrono::steady_clock::now() - tAttemptTraffic.lastMoved >=
                                      kConnectWait - kTimerEarliness;
    return failure;
}

Attempt Connect(const ConnectionParameters& parameters, Encryption encryption) {
    ClientHandle handle(mysql_init(nullptr));
    if (!handle) {
        return Failure{CR_OUT_OF_MEMORY, std::string(text::kClientOutOfMemory)};
    }
    SetOptions(handle.get(), parameters, encryption);
    tAttemptTraffic = PlainTraffic{handle.get(), 0, std::chrono::steady_clock::now()};
    const bool connected = mysql_real_connect(
        handle.get(), NullWhenEmpty(parameters.server), NullWhenEmpty(parameters.username),
        parameters.password.c_str(), NullWhenEmpty(parameters.database),
        static_cast<unsigned>(parameters.port), nullptr, 0);
    Attempt attempt =
        connected ? Attempt(std::move(handle)) : Attempt(FailureOf(handle.get(), encryption));
    tAttemptTraffic = PlainTraffic{};
    return attempt;
}

// A TLS handshake that failed, which a connection without TLS may get past: the server offered
// TLS in a form this client cannot agree on (only an old TLS version, say), or the connection was
// dropped during the handshake. Never one that ran out of time, which the next connection would
// most likely wait out again; nor a failure after the handshake, which TLS did not cause.
bool IsFailedTlsHandshake(const Attempt& attempt) {
    const auto* failure = std::get_if<Failure>(&attempt);
    return failure != nullptr && failure->inTlsHandshake && !failure->handshakeTimedOut &&
           (failure->code == CR_SSL_CONNECTION_ERROR || failure->code == CR_SERVER_LOST);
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
        message =
            text::WithSentence(std::move(message), text::TlsNotEstablished(tlsFailure->message));
    }
    // A session that never opened cannot be lost: "lost" is kept for sessions that were.
    throw DatabaseError(failure.code, message);
}

} // namespace

void ClientHandleCloser::operator()(st_mysql* handle) const {
    mysql_close(handle);
}

ClientHandle OpenClientSession(const ConnectionParameters& parameters) {
    Attempt attempt = Connect(parameters, Encryption::WhenOffered);
    std::optional<Failure> tlsFailure;
    if (IsFailedTlsHandshake(attempt)) {
        tlsFailure = std::get<Failure>(attempt);
        attempt = Connect(parameters, Encryption::None);
    }
    if (const auto* failure = std::get_if<Failure>(&attempt)) {
        Throw(*failure, tlsFailure);
    }
    return std::move(std::get<ClientHandle>(attempt));
}

} // namespace db
