#include "registration/AccreditorCreation.h"

#include "db/DatabaseError.h"
#include "registration/StatementRun.h"
#include "registration/Transaction.h"

namespace registration {
namespace {

int32_t NextAccreditorId(db::TMyQuery& query) {
    const int32_t next = OpenStatement(query, std::string(kNextIdStatement), [](const auto& rows) {
        return rows.FieldAsInteger("credenc_tef_id");
    });
    // An empty table has no maximum; identifier 0 would be taken for "none" by the host system.
    return next == 0 ? 1 : next;
}

// Removes the accreditor row this press wrote, on the session that wrote it; whether it is gone.
bool RemoveAccreditorRow(db::TMyQuery& query, int32_t id) {
    try {
        return ExecuteOnOpenSession(query, AccreditorRemovalStatement(id));
    } catch (const db::DatabaseError&) {
        return false;
    }
}

// The link insert's error, telling also that accreditor row `id` stayed without its link.
db::DatabaseError WithAccreditorLeftBehind(const db::DatabaseError& error, int32_t id) {
    std::string message = error.what();
    if (!message.empty() && message.back() != '.') {
        message += '.';
    }
    message += " A credenciadora " + std::to_string(id) +
               " ficou gravada em credenc_tef sem o vínculo em solucao_tef_credenc_tef.";
    return db::DatabaseError(error.Code(), message, error.ConnectionLost(), error.TimedOut());
}

} // namespace

std::string AccreditorInsertStatement(int32_t id) {
    return " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    (" +
           std::to_string(id) + R"sql(, "REDE (ELO BENEFICIOS)", "N") )sql";
}

std::string LinkInsertStatement(int32_t id) {
    return " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, credenc_tef_id, codigo, "
           "apagado)  VALUES    (1, " +
           std::to_string(id) + R"sql(, "206", "N") )sql";
}

std::string AccreditorRemovalStatement(int32_t id) {
    return "DELETE FROM credenc_tef WHERE credenc_tef_id = " + std::to_string(id) +
           " AND nome = 'REDE (ELO BENEFICIOS)' LIMIT 1";
}

int32_t CreateAccreditor(db::TMyQuery& query) {
    const int32_t id = NextAccreditorId(query);
    Transaction transaction(query);
    ExecuteStatement(query, AccreditorInsertStatement(id));
    try {
        ExecuteStatement(query, LinkInsertStatement(id));
    } catch (const db::DatabaseError& error) {
        // A table that cannot roll back keeps the accreditor row; left there, every further
        // press would add another.
        if (transaction.RollBack() == RollbackOutcome::ChangesStayed &&
            !RemoveAccreditorRow(query, id)) {
            throw WithAccreditorLeftBehind(error, id);
        }
        throw;
    }
    transaction.Commit();
    return id;
}

} // namespace registration
