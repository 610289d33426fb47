#include "registration/AccreditorCreation.h"

#include "registration/StatementRun.h"

namespace registration {
namespace {

// Rolls back unless committed, so a failed second insert takes the first one with it.
class Transaction {
public:
    explicit Transaction(db::TMyQuery& query) : query_(query) {
        ExecuteStatement(query_, "START TRANSACTION");
    }
    ~Transaction() {
        if (committed_) {
            return;
        }
        try {
            ExecuteStatement(query_, "ROLLBACK");
        } catch (...) {
            // The error that got us here is the one worth reporting; a lost connection rolls
            // back on the server by itself.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() {
        ExecuteStatement(query_, "COMMIT");
        committed_ = true;
    }

private:
    db::TMyQuery& query_;
    bool committed_ = false;
};

int32_t NextAccreditorId(db::TMyQuery& query) {
    const int32_t next = OpenStatement(query, std::string(kNextIdStatement), [](const auto& rows) {
        return rows.FieldAsInteger("credenc_tef_id");
    });
    // An empty table has no maximum; identifier 0 would be taken for "none" by the host system.
    return next == 0 ? 1 : next;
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

int32_t CreateAccreditor(db::TMyQuery& query) {
    const int32_t id = NextAccreditorId(query);
    Transaction transaction(query);
    ExecuteStatement(query, AccreditorInsertStatement(id));
    ExecuteStatement(query, LinkInsertStatement(id));
    transaction.Commit();
    return id;
}

} // namespace registration
