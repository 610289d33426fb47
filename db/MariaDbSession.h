#pragma once

#include "db/ResultTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct st_mysql;

namespace db {

struct ConnectionParameters {
    std::string server;
    int32_t port = 3306;
    std::string database;
    std::string username;
    std::string password;
    // How long one read or write on the network may wait before the statement fails, so that a
    // server that stops answering cannot freeze the window for good.
    unsigned readWriteTimeoutSeconds = 60;
};

// One open client session on the server. Opening connects or throws; destroying closes.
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
    [[noreturn]] void ThrowLastError() const;
    // Whether an error of this code means the session is gone and must be opened anew.
    static bool IsConnectionLost(unsigned code);

    std::unique_ptr<st_mysql, Closer> handle_;
};

} // namespace db
