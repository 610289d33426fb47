#include "db/TMyConnection.h"

#include "db/ConnectionTarget.h"
#include "db/DatabaseError.h"

namespace db {
namespace {

// A server started with autocommit off, or whose init_connect turns it off, opens each session
// inside a transaction that nothing here ends, so that every later read sees the snapshot of the
// session's first one. Set once the login is done, after init_connect has run.
void TurnAutocommitOn(MariaDbSession& session, const TMyConnection::StatementObserver& observer) {
    constexpr std::string_view statement = "SET autocommit = 1";
    if (observer) {
        observer(statement);
    }
    session.Run(statement);
}

} // namespace

TMyConnection::TMyConnection() = default;
TMyConnection::~TMyConnection() = default;

void TMyConnection::Open() {
    if (Connected()) {
        return;
    }
    if (beforeConnect_) {
        beforeConnect_(*this);
    }
    CheckConnectionTarget(parameters_.server, parameters_.port);
    auto session = std::make_unique<MariaDbSession>(parameters_);
    TurnAutocommitOn(*session, observer_);
    session_ = std::move(session);
}

void TMyConnection::Close() noexcept {
    session_.reset();
}

ResultTable TMyConnection::Run(std::string_view statement) {
    Open();
    if (observer_) {
        observer_(statement);
    }
    try {
        return session_->Run(statement);
    } catch (const DatabaseError& error) {
        if (error.ConnectionLost()) {
            Close();
        }
        throw;
    }
}

} // namespace db
