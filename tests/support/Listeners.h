#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

// A socket listening on a free loopback port, which it stores in `port`; throws when it cannot.
int ListenOnLoopback(int& port);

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
