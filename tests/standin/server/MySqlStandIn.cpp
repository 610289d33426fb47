#include "tests/standin/server/MySqlStandIn.h"

#include "tests/standin/server/StandInSession.h"
#include "tests/support/Listeners.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

#include <cerrno>
#include <ostream>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport::standin {

MySqlStandInOptions MySqlStandInOptions::MySql57() {
    MySqlStandInOptions options;
    options.serverVersion = "5.7.44";
    options.greetingMethod = "mysql_native_password";
    options.accountMethod = "mysql_native_password";
    return options;
}

MySqlStandInOptions MySqlStandInOptions::MySql80() {
    return {};
}

MySqlStandInOptions MySqlStandInOptions::MySql84() {
    MySqlStandInOptions options;
    options.serverVersion = "8.4.3";
    options.nativePasswordLoaded = false;
    return options;
}

void PrintTo(LoginOutcome outcome, std::ostream* out) {
    switch (outcome) {
    case LoginOutcome::Accepted:
        *out << "Accepted";
        return;
    case LoginOutcome::Refused:
        *out << "Refused";
        return;
    case LoginOutcome::TlsHandshakeFailed:
        *out << "TlsHandshakeFailed";
        return;
    case LoginOutcome::Abandoned:
        *out << "Abandoned";
        return;
    }
    *out << "LoginOutcome(" << static_cast<int>(outcome) << ")";
}

void PrintTo(CachingSha2Path path, std::ostream* out) {
    switch (path) {
    case CachingSha2Path::NotUsed:
        *out << "NotUsed";
        return;
    case CachingSha2Path::Fast:
        *out << "Fast";
        return;
    case CachingSha2Path::Full:
        *out << "Full";
        return;
    }
    *out << "CachingSha2Path(" << static_cast<int>(path) << ")";
}

struct MySqlStandIn::State {
    State(std::string backendHost, int backendPort, StandInAccount account,
          MySqlStandInOptions options, const TestCertificates& certificates)
        : shared(std::move(backendHost), backendPort, std::move(account), std::move(options),
                 certificates),
          listener(ListenOnLoopback(port)) {
        acceptor = std::thread([this] { Accept(); });
    }

    ~State() {
        shared.Stop();
        acceptor.join();
        for (std::thread& session : sessions) {
            session.join();
        }
        close(listener);
    }

    // Takes connections until the stand-in stops; each gets a thread of its own.
    void Accept() {
        for (;;) {
            pollfd watched[2] = {{listener, POLLIN, 0}, {shared.wake, POLLIN, 0}};
            if (poll(watched, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            if (watched[1].revents != 0) {
                return;
            }
            if (watched[0].revents == 0) {
                continue;
            }
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            if (!shared.Track(client)) {
                close(client);
                return;
            }
            const std::size_t session = shared.NewSession();
            sessions.emplace_back(
                [this, client, session] { ServeSession(client, session, shared); });
        }
    }

    StandInShared shared;
    const std::string host = "127.0.0.1";
    // Before the listener, which stores the port when it is made.
    int port = 0;
    int listener = -1;
    std::thread acceptor;
    // Only the acceptor adds to them, and it has ended before they are joined.
    std::vector<std::thread> sessions;
};

MySqlStandIn::MySqlStandIn(std::string backendHost, int backendPort, std::string user,
                           std::string password, MySqlStandInOptions options,
                           const TestCertificates& certificates)
    : state_(std::make_unique<State>(std::move(backendHost), backendPort,
                                     StandInAccount{std::move(user), std::move(password)},
                                     std::move(options), certificates)) {}

MySqlStandIn::MySqlStandIn(const TestServer& backend, MySqlStandInOptions options)
    : MySqlStandIn(backend.Host(), backend.Port(), backend.AppUser(), backend.AppPassword(),
                   std::move(options), TestCertificates::Shared()) {}

MySqlStandIn::~MySqlStandIn() = default;

const std::string& MySqlStandIn::Host() const {
    return state_->host;
}

int MySqlStandIn::Port() const {
    return state_->port;
}

void MySqlStandIn::ForgetCachedLogins() {
    state_->shared.cache.Clear();
}

std::vector<LoginRecord> MySqlStandIn::Logins() const {
    const std::lock_guard lock(state_->shared.mutex);
    return state_->shared.logins;
}

std::vector<LoginRecord> MySqlStandIn::AcceptedLogins() const {
    std::vector<LoginRecord> accepted;
    for (const LoginRecord& login : Logins()) {
        if (login.outcome == LoginOutcome::Accepted) {
            accepted.push_back(login);
        }
    }
    return accepted;
}

std::vector<LoginRecord> MySqlStandIn::WaitForLogins(std::size_t count,
                                                     std::chrono::milliseconds limit) const {
    return WaitForLogins(
        [count](const std::vector<LoginRecord>& logins) { return logins.size() >= count; }, limit);
}

std::vector<LoginRecord>
MySqlStandIn::WaitForLogins(const std::function<bool(const std::vector<LoginRecord>&)>& enough,
                            std::chrono::milliseconds limit) const {
    StandInShared& shared = state_->shared;
    std::unique_lock lock(shared.mutex);
    shared.changed.wait_for(lock, limit, [&] { return enough(shared.logins); });
    return shared.logins;
}

std::vector<std::string> MySqlStandIn::BytesInClear() const {
    const std::lock_guard lock(state_->shared.mutex);
    return state_->shared.clearBytes;
}

bool MySqlStandIn::SawInClear(std::string_view text) const {
    for (const std::string& bytes : BytesInClear()) {
        if (bytes.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace testsupport::standin
