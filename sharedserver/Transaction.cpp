#include "sharedserver/Transaction.h"

#include "db/DatabaseError.h"
#include "sharedserver/StatementRun.h"

#include <optional>

namespace sharedserver {
namespace {

// ER_WARNING_NOT_COMPLETE_ROLLBACK: "Some non-transactional changed tables couldn't be rolled
// back". The rollback itself succeeds; only this warning tells.
constexpr int32_t kIncompleteRollbackWarning = 1196;

bool WarnedOfIncompleteRollback(db::TMyQuery& query) {
    return RunStatement(query, "SHOW WARNINGS", [&] {
        if (!query.OpenIfStillConnected()) {
            return false;
        }
        for (; !query.Eof(); query.Next()) {
            if (query.FieldAsInteger("Code") == kIncompleteRollbackWarning) {
                return true;
            }
        }
        return false;
    });
}

} // namespace

Transaction::Transaction(db::TMyQuery& query) : query_(query) {
    ExecuteStatement(query_, "START TRANSACTION");
}

Transaction::~Transaction() {
    if (!open_) {
        return;
    }
    try {
        ExecuteIfStillConnected(query_, "ROLLBACK");
    } catch (...) {
        // The error that got us here is the one worth reporting.
    }
}

void Transaction::Commit() {
    ExecuteStatement(query_, "COMMIT");
    open_ = false;
}

RollbackOutcome Transaction::RollBack() {
    open_ = false;
    try {
        if (ExecuteIfStillConnected(query_, "ROLLBACK") && WarnedOfIncompleteRollback(query_)) {
            return RollbackOutcome::ChangesStayed;
        }
    } catch (const db::DatabaseError&) {
        // A session lost now is rolled back by the server as far as its tables allow, and
        // nothing more can be done on it; any other failure leaves nothing known to act on.
    }
    return RollbackOutcome::Undone;
}

} // namespace sharedserver
