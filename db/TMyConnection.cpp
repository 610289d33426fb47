#include "db/TMyConnection.h"

#include "db/ConnectionTarget.h"
#include "db/DatabaseError.h"

namespace db {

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
    session_ = std::make_unique<MariaDbSession>(parameters_);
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
