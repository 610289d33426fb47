#pragma once

#include "db/ResultTable.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct st_mysql;

namespace db {

// How long one read or write on the network may wait before the statement fails. The program's
// slowest statement is the wait for the registration lock, 10 s on the server; just above that,
// a server that stops answering fails the statement in seconds rather than freezing the window.
inline constexpr std::chrono::seconds kDefaultReadWriteTimeout{20};

struct ConnectionParameters {
    std::string server;
    int32_t port = 3306;
    std::string database;
    std::string username;
    std::string password;
    unsigned readWriteTimeoutSeconds = static_cast<unsigned>(kDefaultReadWriteTimeout.count());
};

// One open client session on the server, always over TCP to the server and port given, whatever
// the client library's defaults, option files or environment say. Opening connects or throws;
// destroying closes.
class MariaDbSession {
public:
    explicit MariaDbSession(const ConnectionParameters& parameters);
    ~MariaDbSession();
    MariaDbSession(const MariaDbSession&) = delete;
    MariaDbSession& operator=(const MariaDbSession&) = delete;

    // Runs one statement and reads all it returns. Throws DatabaseError with the server's message.
    ResultTable Run(std::string_view statement);

private:
    struct Closer {
        void operator()(st_mysql* handle) const;
    };
    // Throws the client's last error for a statement sent at `sent`.
    [[noreturn]] void ThrowLastError(std::chrono::steady_clock::time_point sent) const;

    std::unique_ptr<st_mysql, Closer> handle_;
    std::chrono::seconds readWriteTimeout_;
};

} // namespace db
