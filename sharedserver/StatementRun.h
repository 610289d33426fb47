#pragma once

#include "db/DatabaseError.h"
#include "db/TMyQuery.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace sharedserver {

// The one way every statement runs on the program's query object: close it, set the text, run
// it, and close it again whether the run succeeded or threw.
template <typename Run> auto RunStatement(db::TMyQuery& query, std::string text, Run&& run) {
    query.Close();
    query.SetSQL(std::move(text));
    struct CloseOnExit {
        db::TMyQuery& query;
        ~CloseOnExit() { query.Close(); }
    } const closer{query};
    return std::forward<Run>(run)();
}

// Runs a statement that returns rows and hands the query, standing on the first row, to `read`,
// which reads them; returns what `read` returns.
template <typename Read>
auto ReadStatementRows(db::TMyQuery& query, std::string text, Read&& read) {
    return RunStatement(query, std::move(text), [&] {
        query.Open();
        return std::forward<Read>(read)(std::as_const(query));
    });
}

// Runs a statement that returns no rows.
void ExecuteStatement(db::TMyQuery& query, std::string text);

// An insert the server carried out with a value other than the one written, with the server's own
// warning about it.
class NotStoredAsWritten : public db::DatabaseError {
public:
    using db::DatabaseError::DatabaseError;
};

// Runs an insert that sets `columns`. A server without a strict SQL mode stores a value that does
// not fit its column cut short, converted or clamped, and only warns; a warning that names one of
// `columns` is thrown as NotStoredAsWritten, after the insert. Warnings about other columns (one
// the insert leaves out that has no default) leave the insert as it is. The warnings are asked for
// only when the insert counted some.
void ExecuteInsert(db::TMyQuery& query, std::string text,
                   std::span<const std::string_view> columns);

// Whether a warning's text names `column` (regardless of case) as the servers quote the column
// they warn about: 'nome', or `velmarotex`.`credenc_tef`.`nome`.
bool WarningNamesColumn(std::string_view message, std::string_view column);

// Runs a clean-up statement that returns no rows, only while the session is still connected:
// false, with nothing run, when the session is gone, for the server has then undone the
// transaction and freed the locks of that session itself.
bool ExecuteIfStillConnected(db::TMyQuery& query, std::string text);

} // namespace sharedserver
