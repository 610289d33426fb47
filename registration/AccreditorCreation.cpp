#include "registration/AccreditorCreation.h"

#include "db/DatabaseError.h"
#include "registration/Accreditor.h"
#include "sharedserver/StatementRun.h"
#include "sharedserver/Transaction.h"
#include "text/OperatorTexts.h"
#include "text/Sentences.h"

namespace registration {
namespace {

int32_t NextAccreditorId(db::TMyQuery& query) {
    const int32_t next =
        sharedserver::ReadStatementRows(query, std::string(kNextIdStatement), [](const auto& rows) {
            return rows.FieldAsInteger("credenc_tef_id");
        });
    // An empty table has no maximum; identifier 0 would be taken for "none" by the host system.
    return next == 0 ? 1 : next;
}

// Removes the accreditor row this press wrote, on the session that wrote it; whether it is gone.
bool RemoveAccreditorRow(db::TMyQuery& query, int32_t id) {
    try {
        return sharedserver::ExecuteIfStillConnected(query, AccreditorRemovalStatement(id));
    } catch (const db::DatabaseError&) {
        return false;
    }
}

// The press's error, telling also that accreditor row `id` stayed without its link.
db::DatabaseError WithAccreditorLeftBehind(const db::DatabaseError& error, int32_t id) {
    return db::DatabaseError(error.Code(),
                             text::WithSentence(error.what(), text::AccreditorLeftBehind(id)),
                             error.ConnectionLost(), error.TimedOut());
}

} // namespace

int32_t CreateAccreditor(db::TMyQuery& query) {
    const int32_t id = NextAccreditorId(query);
    sharedserver::Transaction transaction(query);
    try {
        sharedserver::ExecuteInsert(query, AccreditorInsertStatement(id), kAccreditorInsertColumns);
    } catch (const sharedserver::NotStoredAsWritten& warning) {
        // The row is there, but not as written: removing it by identifier and name could miss it.
        if (transaction.RollBack() == sharedserver::RollbackOutcome::ChangesStayed) {
            throw WithAccreditorLeftBehind(warning, id);
        }
        throw;
    }
    try {
        sharedserver::ExecuteInsert(query, LinkInsertStatement(id), kLinkInsertColumns);
    } catch (const db::DatabaseError& error) {
        // A table that cannot roll back keeps the accreditor row; left there, every further
        // press would add another.
        if (transaction.RollBack() == sharedserver::RollbackOutcome::ChangesStayed &&
            !RemoveAccreditorRow(query, id)) {
            throw WithAccreditorLeftBehind(error, id);
        }
        throw;
    }
    transaction.Commit();
    return id;
}

} // namespace registration
