#include "tests/support/SessionRelay.h"

#include "tests/support/Listeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace testsupport {
namespace {

// Binds `fd` to the loopback address and `port`, even while an earlier connection from that
// port lingers.
bool BindToPort(int fd, int port) {
    const int on = 1;
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_port = htons(static_cast<uint16_t>(port));
    own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
           bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) == 0;
}

int ConnectTo(const std::string& host, int port, int sourcePort) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        (sourcePort != 0 && !BindToPort(fd, sourcePort)) ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads exactly `size` bytes, waiting at most a second for each part.
bool ReadExactly(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0) {
            return false;
        }
        const ssize_t got = recv(fd, data, size, 0);
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Takes in the whole statement packet, so that closing the socket afterwards sends a clean end
// of stream rather than a reset that could overtake the answer.
void ReadStatement(int fd) {
    unsigned char header[4];
    if (!ReadExactly(fd, header, sizeof header)) {
        return;
    }
    std::vector<unsigned char> payload(header[0] | (header[1] << 8) | (header[2] << 16));
    ReadExactly(fd, payload.data(), payload.size());
}

// The bytes of an error packet answering a statement: header (payload length, sequence id 1),
// then 0xFF, the code in little-endian order, '#', the five-character SQL state and the message.
std::string ErrorPacketBytes(const ServerError& error) {
    std::string payload;
    payload += '\xFF';
    payload += static_cast<char>(error.code & 0xFF);
    payload += static_cast<char>(error.code >> 8);
    payload += '#';
    payload += error.sqlState.substr(0, 5);
    payload += error.message;
    std::string packet;
    packet += static_cast<char>(payload.size() & 0xFF);
    packet += static_cast<char>((payload.size() >> 8) & 0xFF);
    packet += static_cast<char>((payload.size() >> 16) & 0xFF);
    packet += '\x01';
    return packet + payload;
}

} // namespace

SessionRelay::SessionRelay(std::string serverHost, int serverPort, int sourcePort)
    : serverHost_(std::move(serverHost)), serverPort_(serverPort), sourcePort_(sourcePort),
      listener_(ListenOnLoopback(port_)) {
    thread_ = std::thread([this] { Serve(); });
}

SessionRelay::~SessionRelay() {
    stopping_ = true;
    thread_.join();
    for (const auto* pairs : {&pairs_, &frozen_}) {
        for (const Pair& pair : *pairs) {
            close(pair.client);
            if (pair.server >= 0) {
                CloseServerSide(pair.server);
            }
        }
    }
    close(listener_);
}

void SessionRelay::EndNextStatementWith(ServerError error) {
    const std::lock_guard lock(mutex_);
    armed_ = Ending(std::move(error));
}

void SessionRelay::EndNextStatementSilently() {
    const std::lock_guard lock(mutex_);
    armed_ = Ending(std::nullopt);
}

void SessionRelay::Cut() {
    cut_ = true;
}

void SessionRelay::CutAtStatementContaining(std::string text) {
    const std::lock_guard lock(mutex_);
    cutAt_ = std::move(text);
}

void SessionRelay::Restore() {
    cut_ = false;
}

bool SessionRelay::TakeCutAt(std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    if (cutAt_.empty() || bytes.find(cutAt_) == std::string_view::npos) {
        return false;
    }
    cutAt_.clear();
    return true;
}

std::optional<SessionRelay::Ending> SessionRelay::TakeEnding() {
    const std::lock_guard lock(mutex_);
    return std::exchange(armed_, std::nullopt);
}

void SessionRelay::Serve() {
    while (!stopping_) {
        std::vector<pollfd> watched;
        for (const Pair& pair : pairs_) {
            watched.push_back({pair.client, POLLIN, 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        watched.push_back({listener_, POLLIN, 0});
        if (poll(watched.data(), watched.size(), 50) <= 0) {
            continue;
        }
        std::vector<Pair> open;
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            Pair& pair = pairs_[i];
            // Checked after the wait, so bytes sent once Cut() has returned never pass.
            if (cut_) {
                Freeze(pair);
                continue;
            }
            bool alive = true;
            if (watched[2 * i].revents != 0) {
                if (std::optional<Ending> ending = TakeEnding()) {
                    End(pair, *ending);
                    continue;
                }
                const Passage passage = PassFromClient(pair);
                if (passage == Passage::Cut) {
                    Freeze(pair);
                    continue;
                }
                alive = passage == Passage::Passed;
            }
            if (alive && watched[2 * i + 1].revents != 0) {
                alive = Forward(pair.server, pair.client);
            }
            if (alive) {
                open.push_back(pair);
            } else {
                close(pair.client);
                CloseServerSide(pair.server);
            }
        }
        pairs_ = std::move(open);
        if (watched.back().revents != 0) {
            Accept();
        }
    }
}

void SessionRelay::CloseServerSide(int fd) const {
    // From a chosen port, the next connection may follow at once: a reset leaves no closed
    // connection waiting on that port, as an orderly close does.
    if (sourcePort_ != 0) {
        const linger abort{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    close(fd);
}

void SessionRelay::Freeze(const Pair& pair) {
    frozen_.push_back(pair);
}

void SessionRelay::Accept() {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    // A connection made through a cut network never reaches the server.
    if (cut_) {
        Freeze({client, -1});
        return;
    }
    const int server = ConnectTo(serverHost_, serverPort_, sourcePort_);
    if (server < 0) {
        close(client);
        return;
    }
    pairs_.push_back({client, server});
}

SessionRelay::Passage SessionRelay::PassFromClient(const Pair& pair) {
    char buffer[65536];
    const ssize_t got = recv(pair.client, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return Passage::Closed;
    }
    if (TakeCutAt(std::string_view(buffer, static_cast<std::size_t>(got)))) {
        cut_ = true;
        return Passage::Cut;
    }
    // A TLS handshake record (type 22, version 3.x) where a MySQL packet would stand.
    if (closeAtTls_ && got >= 2 && buffer[0] == '\x16' && buffer[1] == '\x03') {
        return Passage::Closed;
    }
    return SendAll(pair.server, buffer, static_cast<std::size_t>(got)) ? Passage::Passed
                                                                       : Passage::Closed;
}

bool SessionRelay::Forward(int from, int to) {
    char buffer[65536];
    const ssize_t got = recv(from, buffer, sizeof buffer, 0);
    return got > 0 && SendAll(to, buffer, static_cast<std::size_t>(got));
}

void SessionRelay::End(Pair& pair, const Ending& ending) {
    ReadStatement(pair.client);
    if (ending) {
        const std::string packet = ErrorPacketBytes(*ending);
        SendAll(pair.client, packet.data(), packet.size());
    }
    close(pair.client);
    CloseServerSide(pair.server);
}

} // namespace testsupport
