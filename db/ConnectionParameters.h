#pragma once

#include "db/Waits.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace db {

// What a session is opened with.
struct ConnectionParameters {
    std::string server;
    int32_t port = 3306;
    std::string database;
    std::string username;
    std::string password;
    // How long each read or write of a statement may wait for the server.
    std::chrono::seconds statementWait = kStatementWait;
};

} // namespace db
