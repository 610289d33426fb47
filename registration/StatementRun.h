#pragma once

#include "db/TMyQuery.h"

#include <string>
#include <utility>

namespace registration {

// Closes the query when the scope ends, whether the statement succeeded or threw.
class QueryCloser {
public:
    explicit QueryCloser(db::TMyQuery& query) : query_(query) {}
    ~QueryCloser() { query_.Close(); }
    QueryCloser(const QueryCloser&) = delete;
    QueryCloser& operator=(const QueryCloser&) = delete;

private:
    db::TMyQuery& query_;
};

// Runs a statement that returns rows on the program's one query object and hands the query,
// standing on the first row, to `read`; the query is closed afterwards in every case.
template <typename Read> auto OpenStatement(db::TMyQuery& query, std::string text, Read&& read) {
    query.Close();
    query.SetSQL(std::move(text));
    const QueryCloser closer(query);
    query.Open();
    return std::forward<Read>(read)(std::as_const(query));
}

// Runs a statement that returns no rows, in the same close / set text / run / close way.
void ExecuteStatement(db::TMyQuery& query, std::string text);

} // namespace registration
