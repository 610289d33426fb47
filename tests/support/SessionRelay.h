#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

// What a MySQL server says in an error packet.
struct ServerError {
    uint16_t code = 0;
    std::string sqlState = "HY000";
    std::string message;
};

// A loopback port in front of a MySQL server that passes every session through unchanged, until
// it is told to end one the way a server ends a session (its idle time-out, a kill, a shutdown):
// the next statement any session sends is then answered with an error packet, or with nothing,
// and that session is closed on both sides. Later sessions pass through again. It can also cut
// the network, as a pulled cable does.
class SessionRelay {
public:
    // With a `sourcePort`, every connection to the server comes from that loopback port, so the
    // server sees them all from the same address and port, one at a time; each is ended with a
    // reset, which frees the port at once.
    SessionRelay(std::string serverHost, int serverPort, int sourcePort = 0);
    ~SessionRelay();
    SessionRelay(const SessionRelay&) = delete;
    SessionRelay& operator=(const SessionRelay&) = delete;

    int Port() const { return port_; }

    // Answers the next statement with `error`, then closes its session.
    void EndNextStatementWith(ServerError error);
    // Closes the session of the next statement without answering it.
    void EndNextStatementSilently();

    // Stops passing bytes either way, on the open sessions and on those opened from now on,
    // without closing either side. Neither end hears of the other again: a client that gives up
    // and closes is never told to the server, whose session stays open until it ends it itself.
    void Cut();
    // Cuts as Cut() does when a client next sends bytes holding `text`, which then never reach
    // the server.
    void CutAtStatementContaining(std::string text);
    // Sessions opened from now on pass through again; those caught in the cut stay cut.
    void Restore();
    // From now on closes each session, on both sides, when its client starts a TLS handshake:
    // the client's hello never arrives, as on a network that drops TLS.
    void CloseAtEachTlsHandshake() { closeAtTls_ = true; }

private:
    struct Pair {
        int client = -1;
        int server = -1;
    };
    // An armed ending: the error to send, or none for a silent close.
    using Ending = std::optional<ServerError>;
    enum class Passage { Passed, Closed, Cut };

    void Serve();
    void Accept();
    void CloseServerSide(int fd) const;
    // Keeps the pair's sockets open with nothing passing, until the relay ends.
    void Freeze(const Pair& pair);
    // Passes what arrived on `from` to `to`; false when the session is over.
    static bool Forward(int from, int to);
    // Passes what the client sent to the server, unless it is where the network is to be cut.
    Passage PassFromClient(const Pair& pair);
    bool TakeCutAt(std::string_view bytes);
    void End(Pair& pair, const Ending& ending);
    std::optional<Ending> TakeEnding();

    std::string serverHost_;
    int serverPort_ = 0;
    int sourcePort_ = 0;
    // Before the listener, which stores the port when it is made.
    int port_ = 0;
    int listener_ = -1;
    std::vector<Pair> pairs_;
    // Sessions caught in a cut: never read or written again.
    std::vector<Pair> frozen_;
    std::mutex mutex_;
    std::optional<Ending> armed_;
    // Where to cut, when armed.
    std::string cutAt_;
    std::atomic<bool> cut_{false};
    std::atomic<bool> closeAtTls_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testsupport
