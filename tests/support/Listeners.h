#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

// A TCP connection to an IPv4 address; -1 when it cannot be made.
int ConnectTo(const std::string& host, int port);

// A socket listening on a free loopback port, which it stores in `port`; throws when it cannot.
int ListenOnLoopback(int& port);

// Whether "localhost" resolves here to an address, as the client library resolves it. Machines
// without /etc/hosts (a debootstrap root, some containers) cannot resolve it.
bool LocalhostResolves();

// Why a test that connects to "localhost" cannot pass on such a machine.
inline constexpr const char* kLocalhostDoesNotResolve =
    "\"localhost\" does not resolve on this machine (it has no /etc/hosts entry for it), so "
    "neither this test nor the program can reach a server by that name here";

// A loopback port that takes connections but is not a MySQL server: it either never says
// anything, or answers every connection with `greeting` and hangs up.
class FakeServer {
public:
    // Without a greeting the kernel completes each connection and nothing ever reads or writes.
    explicit FakeServer(std::string greeting = {});
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int Port() const { return port_; }

private:
    void Serve();

    // Before the listener, which stores the port when it is made.
    int port_ = 0;
    int listener_ = -1;
    std::string greeting_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testsupport
