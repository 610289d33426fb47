#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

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

    int listener_ = -1;
    int port_ = 0;
    std::string greeting_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testsupport
