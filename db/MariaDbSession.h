#pragma once

#include "db/ClientHandle.h"
#include "db/ConnectionParameters.h"
#include "db/ResultTable.h"

#include <chrono>
#include <string_view>

namespace db {

// One open client session on the server, opened as OpenClientSession() says. Opening connects or
// throws; destroying closes.
class MariaDbSession {
public:
    explicit MariaDbSession(const ConnectionParameters& parameters);
    ~MariaDbSession();
    MariaDbSession(const MariaDbSession&) = delete;
    MariaDbSession& operator=(const MariaDbSession&) = delete;

    // Runs one statement and reads all it returns. Throws DatabaseError with the server's message.
    ResultTable Run(std::string_view statement);

private:
    // Throws the client's last error for a statement sent at `sent`.
    [[noreturn]] void ThrowLastError(std::chrono::steady_clock::time_point sent) const;

    ClientHandle handle_;
    std::chrono::seconds statementWait_;
};

} // namespace db
