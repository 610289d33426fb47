#pragma once

#include "db/TMyQuery.h"

namespace sharedserver {

enum class RollbackOutcome {
    // Nothing of the transaction stays, or the session is gone and the server undid it.
    Undone,
    // The server kept changes it cannot undo: a table that does not roll back, such as MyISAM.
    ChangesStayed,
};

// A transaction on the program's query object, begun when made. Left without Commit() or
// RollBack(), it is rolled back when destroyed.
class Transaction {
public:
    explicit Transaction(db::TMyQuery& query);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();
    // Rolls back on the session that is open, never opening one, and tells what stayed.
    RollbackOutcome RollBack();

private:
    db::TMyQuery& query_;
    bool open_ = true;
};

} // namespace sharedserver
