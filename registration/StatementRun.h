#pragma once

#include "db/TMyQuery.h"

#include <string>
#include <utility>

namespace registration {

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

// Runs a clean-up statement that returns no rows, only while the session is still connected:
// false, with nothing run, when the session is gone, for the server has then undone the
// transaction and freed the locks of that session itself.
bool ExecuteIfStillConnected(db::TMyQuery& query, std::string text);

} // namespace registration
