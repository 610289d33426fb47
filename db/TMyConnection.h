#pragma once

#include "db/MariaDbSession.h"
#include "db/ResultTable.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace db {

// The program's connection to the MySQL server. Used from one thread only; the owner (the main
// window) destroys it at the end of the run, which closes the session.
class TMyConnection {
public:
    using BeforeConnectHandler = std::function<void(TMyConnection&)>;
    using StatementObserver = std::function<void(std::string_view)>;

    TMyConnection();
    ~TMyConnection();
    TMyConnection(const TMyConnection&) = delete;
    TMyConnection& operator=(const TMyConnection&) = delete;

    void SetServer(std::string server) { parameters_.server = std::move(server); }
    void SetPort(int32_t port) { parameters_.port = port; }
    void SetDatabase(std::string database) { parameters_.database = std::move(database); }
    void SetUsername(std::string username) { parameters_.username = std::move(username); }
    void SetPassword(std::string password) { parameters_.password = std::move(password); }

    // Applies from the next open on; kStatementWait until set.
    void SetStatementWait(std::chrono::seconds wait) { parameters_.statementWait = wait; }

    const std::string& Server() const { return parameters_.server; }
    int32_t Port() const { return parameters_.port; }
    const std::string& Database() const { return parameters_.database; }
    const std::string& Username() const { return parameters_.username; }

    // Called each time the connection is about to open, before it connects.
    void SetBeforeConnect(BeforeConnectHandler handler) { beforeConnect_ = std::move(handler); }

    // Sees each statement's exact text as it is handed to the client library.
    void SetStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }

    // Runs the before-connect handler, then connects over TCP to the server and port set, or
    // throws DatabaseError when they name no single reachable place (CheckConnectionTarget).
    // Every session opened runs with autocommit on, whatever the server's settings. Does nothing
    // when already connected.
    void Open();
    void Close() noexcept;
    bool Connected() const noexcept { return session_ != nullptr; }

    // Runs one statement, opening the connection first when it is closed. When the statement
    // fails because the session was lost, the connection counts as closed afterwards, so the
    // next statement opens it again.
    ResultTable Run(std::string_view statement);

private:
    ConnectionParameters parameters_;
    BeforeConnectHandler beforeConnect_;
    StatementObserver observer_;
    std::unique_ptr<MariaDbSession> session_;
};

} // namespace db
