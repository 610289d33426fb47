#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace db {

// How long one read or write on the network may wait before the statement fails. The program's
// slowest statement is the wait for the registration lock, 10 s on the server; just above that,
// a server that stops answering fails the statement in seconds rather than freezing the window.
inline constexpr std::chrono::seconds kDefaultReadWriteTimeout{20};

// What a session is opened with.
struct ConnectionParameters {
    std::string server;
    int32_t port = 3306;
    std::string database;
    std::string username;
    std::string password;
    unsigned readWriteTimeoutSeconds = static_cast<unsigned>(kDefaultReadWriteTimeout.count());
};

} // namespace db
