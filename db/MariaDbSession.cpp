#include "db/MariaDbSession.h"

#include "db/ClientErrors.h"
#include "db/DatabaseError.h"
#include "db/SessionEndingErrors.h"
#include "db/SessionOpening.h"
#include "db/Waits.h"

#include <errmsg.h>
#include <mysql.h>

namespace db {

MariaDbSession::MariaDbSession(const ConnectionParameters& parameters)
    : handle_(OpenClientSession(parameters)), statementWait_(parameters.statementWait) {}

MariaDbSession::~MariaDbSession() = default;

ResultTable MariaDbSession::Run(std::string_view statement) {
    MYSQL* mysql = handle_.get();
    const auto sent = std::chrono::steady_clock::now();
    if (mysql_real_query(mysql, statement.data(), statement.size()) != 0) {
        ThrowLastError(sent);
    }
    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(mysql),
                                                                    &mysql_free_result);
    if (!result && mysql_field_count(mysql) != 0) {
        ThrowLastError(sent);
    }
    ResultTable table;
    // Known once the rows are read: the server sends it after them.
    table.warningCount = mysql_warning_count(mysql);
    if (!result) {
        return table;
    }
    table.hasResultSet = true;
    const unsigned columnCount = mysql_num_fields(result.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(result.get());
    for (unsigned i = 0; i < columnCount; ++i) {
        table.columns.emplace_back(fields[i].name);
    }
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        auto& values = table.rows.emplace_back();
        for (unsigned i = 0; i < columnCount; ++i) {
            if (row[i] == nullptr) {
                values.emplace_back(std::nullopt);
            } else {
                values.emplace_back(std::string(row[i], lengths[i]));
            }
        }
    }
    return table;
}

void MariaDbSession::ThrowLastError(std::chrono::steady_clock::time_point sent) const {
    const unsigned code = mysql_errno(handle_.get());
    const bool lost = EndsTheSession(code);
    // The library reports a read that ran out of time exactly as a session the server closed;
    // only the time it took tells them apart. A closed session answers at once.
    const bool timedOut =
        lost && statementWait_.count() > 0 &&
        std::chrono::steady_clock::now() - sent >= statementWait_ - kTimerEarliness;
    throw DatabaseError(code, ClientErrorMessage(handle_.get()), lost, timedOut);
}

} // namespace db
