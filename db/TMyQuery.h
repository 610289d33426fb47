#pragma once

#include "db/ResultTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TMyConnection;

// A statement object bound to one connection. Open() runs a statement that returns rows and
// stands on the first row; Execute() runs one that returns none.
class TMyQuery {
public:
    explicit TMyQuery(TMyConnection& connection) : connection_(connection) {}

    void SetSQL(std::string text) { sql_ = std::move(text); }
    const std::string& SQL() const { return sql_; }

    // Throws DatabaseError when the statement fails or returns no result set.
    void Open();
    void Execute();
    // As Open() and Execute(), for clean-up after a failure: they run only while the session is
    // still connected, and when the connection is closed they open none and return false.
    bool OpenIfStillConnected();
    bool ExecuteIfStillConnected();
    // Drops the rows of the last Open(). Never throws.
    void Close() noexcept;
    // Open and holding the rows of a statement that returned a result set.
    bool Active() const noexcept { return result_.hasResultSet; }
    // The warnings the server counted for the last statement run by Open() or Execute(), until
    // Close(); SHOW WARNINGS lists them.
    unsigned WarningCount() const noexcept { return result_.warningCount; }

    bool Eof() const noexcept { return current_ >= result_.rows.size(); }
    void Next() noexcept;
    const std::vector<std::string>& Fields() const noexcept { return result_.columns; }

    // The named column of the current row (names match regardless of case). Throws DatabaseError
    // when the query is closed or has no such column.
    std::optional<std::string> FieldAsText(std::string_view name) const;
    // As above, read as an integer: 0 when there is no current row or the value is NULL. Throws
    // when the value is not an integer or does not fit 32 bits.
    int32_t FieldAsInteger(std::string_view name) const;

private:
    std::size_t ColumnIndex(std::string_view name) const;
    bool RunIfStillConnected(void (TMyQuery::*run)());

    TMyConnection& connection_;
    std::string sql_;
    ResultTable result_;
    std::size_t current_ = 0;
};

} // namespace db
