#include "tests/standin/server/StandInSession.h"

#include "tests/standin/server/BackendLogin.h"
#include "tests/standin/server/MySqlWire.h"
#include "tests/support/Listeners.h"
#include "tests/support/TestCertificates.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport::standin {
namespace {

MySqlStandInOptions Checked(MySqlStandInOptions options) {
    for (const std::string& method : {options.accountMethod, options.greetingMethod}) {
        if (method != "mysql_native_password" && method != "caching_sha2_password" &&
            method != "sha256_password") {
            throw std::invalid_argument("the stand-in does not check passwords with " + method);
        }
    }
    return options;
}

TlsContext ContextFor(StandInTls tls, const TestCertificates& certificates) {
    if (tls == StandInTls::None) {
        return nullptr;
    }
    return MakeServerTlsContext(certificates.ServerCertificate(), certificates.ServerKey(),
                                tls == StandInTls::OnlyTls10 ? TlsProtocols::OnlyTls10
                                                             : TlsProtocols::Current);
}

int MakeWake() {
    const int wake = eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
        throw std::runtime_error("cannot make the stand-in's wake-up descriptor");
    }
    return wake;
}

// The client's address as MySQL names it in "Access denied" (names are not resolved here).
std::string PeerAddress(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    char text[INET_ADDRSTRLEN] = "";
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) {
        return "unknown";
    }
    return text;
}

// A peer gone while TLS writes to it must end the session, not the test process: SIGPIPE is
// held back in this thread, so the write fails with EPIPE instead.
void HoldBackSigpipe() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

// Passes bytes both ways until either side closes (StreamClosed) or the stand-in stops.
void Relay(PacketStream& client, PacketStream& backend, int wake) {
    for (;;) {
        if (client.HasBufferedBytes()) {
            backend.WriteAll(client.ReadSome());
            continue;
        }
        pollfd watched[3] = {
            {client.Socket(), POLLIN, 0}, {backend.Socket(), POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[2].revents != 0) {
            return;
        }
        if (watched[0].revents != 0) {
            backend.WriteAll(client.ReadSome());
        }
        if (watched[1].revents != 0) {
            client.WriteAll(backend.ReadSome());
        }
    }
}

// After the stand-in's own check, the backend's login decides, and its answer is the client's.
void FinishLogin(PacketStream& client, PacketStream& backend, const BackendGreeting& greeting,
                 const ServerLogin& login, StandInShared& shared, LoginRecord& record,
                 const std::function<void()>& publish) {
    const std::string reply =
        LogInToBackend(backend, greeting, login.Response(), shared.account.password);
    if (mysqlwire::IsOk(reply)) {
        record.outcome = LoginOutcome::Accepted;
    } else {
        record.outcome = LoginOutcome::Refused;
        record.error = mysqlwire::ParseErrorPayload(reply);
    }
    publish();
    client.WritePacket(login.NextSequence(), reply);
    if (record.outcome == LoginOutcome::Accepted) {
        Relay(client, backend, shared.wake);
    }
}

} // namespace

StandInShared::StandInShared(std::string host, int port, StandInAccount knownAccount,
                             MySqlStandInOptions chosen, const TestCertificates& certificates)
    : backendHost(std::move(host)), backendPort(port), account(std::move(knownAccount)),
      options(Checked(std::move(chosen))),
      rsa(certificates.RsaPrivateKey(), certificates.RsaPublicKey()),
      tls(ContextFor(options.tls, certificates)), wake(MakeWake()) {}

StandInShared::~StandInShared() {
    close(wake);
}

std::size_t StandInShared::NewSession() {
    const std::lock_guard lock(mutex);
    clearBytes.emplace_back();
    return clearBytes.size() - 1;
}

void StandInShared::Publish(const LoginRecord& record) {
    {
        const std::lock_guard lock(mutex);
        logins.push_back(record);
    }
    changed.notify_all();
}

void StandInShared::RecordClear(std::size_t session, std::string_view bytes) {
    const std::lock_guard lock(mutex);
    clearBytes.at(session) += bytes;
}

bool StandInShared::Track(int socket) {
    const std::lock_guard lock(mutex);
    if (stopping) {
        return false;
    }
    sockets.insert(socket);
    return true;
}

void StandInShared::Untrack(int socket) {
    const std::lock_guard lock(mutex);
    sockets.erase(socket);
}

void StandInShared::Stop() {
    const std::lock_guard lock(mutex);
    stopping = true;
    for (const int socket : sockets) {
        shutdown(socket, SHUT_RDWR);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
}

void ServeSession(int client, std::size_t session, StandInShared& shared) {
    HoldBackSigpipe();
    LoginRecord record;
    record.session = session;
    bool published = false;
    const std::function<void()> publish = [&] {
        shared.Publish(record);
        published = true;
    };
    const int backendSocket = ConnectTo(shared.backendHost, shared.backendPort);
    if (backendSocket >= 0 && shared.Track(backendSocket)) {
        try {
            PacketStream backend(backendSocket);
            PacketStream stream(
                client, [&](std::string_view bytes) { shared.RecordClear(session, bytes); });
            const BackendGreeting greeting = ReadBackendGreeting(backend);
            LoginSettings settings = shared.settings;
            if (shared.options.tlsOnFirstConnectionOnly && session > 0) {
                settings.tls = nullptr;
            }
            ServerLogin login(stream, settings, PeerAddress(client), record, publish);
            if (login.Run(greeting)) {
                FinishLogin(stream, backend, greeting, login, shared, record, publish);
            }
        } catch (const TlsHandshakeFailed&) {
            record.outcome = LoginOutcome::TlsHandshakeFailed;
        } catch (const std::exception&) {
            // The client or the backend left, or sent what cannot be read: the session is over.
        }
        shared.Untrack(backendSocket);
    }
    if (backendSocket >= 0) {
        close(backendSocket);
    }
    if (!published) {
        shared.Publish(record);
    }
    shared.Untrack(client);
    close(client);
}

} // namespace testsupport::standin
