#include "tests/support/Listeners.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

bool LocalhostResolves() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const bool resolves = getaddrinfo("localhost", nullptr, &hints, &found) == 0;
    if (found != nullptr) {
        freeaddrinfo(found);
    }
    return resolves;
}

int ConnectTo(const std::string& host, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
                    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

int ListenOnLoopback(int& port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) {
            close(listener);
        }
        throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return listener;
}

FakeServer::FakeServer(std::string greeting)
    : listener_(ListenOnLoopback(port_)), greeting_(std::move(greeting)) {
    if (!greeting_.empty()) {
        thread_ = std::thread([this] { Serve(); });
    }
}

FakeServer::~FakeServer() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    close(listener_);
}

void FakeServer::Serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) {
            continue;
        }
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            [[maybe_unused]] const auto sent =
                send(connection, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
            close(connection);
        }
    }
}

} // namespace testsupport
