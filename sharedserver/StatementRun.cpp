#include "sharedserver/StatementRun.h"

#include "strings/SameNameIgnoringCase.h"
#include "strings/Utf8Repair.h"

#include <algorithm>

namespace sharedserver {

void ExecuteStatement(db::TMyQuery& query, std::string text) {
    RunStatement(query, std::move(text), [&] { query.Execute(); });
}

bool ExecuteIfStillConnected(db::TMyQuery& query, std::string text) {
    return RunStatement(query, std::move(text), [&] { return query.ExecuteIfStillConnected(); });
}

void ExecuteInsert(db::TMyQuery& query, std::string text,
                   std::span<const std::string_view> columns) {
    const unsigned warnings = RunStatement(query, std::move(text), [&] {
        query.Execute();
        return query.WarningCount();
    });
    if (warnings == 0) {
        return;
    }
    RunStatement(query, "SHOW WARNINGS", [&] {
        for (query.Open(); !query.Eof(); query.Next()) {
            const std::string message =
                strings::RepairedUtf8(query.FieldAsText("Message").value_or(""));
            const auto named = [&](std::string_view column) {
                return WarningNamesColumn(message, column);
            };
            if (std::any_of(columns.begin(), columns.end(), named)) {
                throw NotStoredAsWritten(static_cast<unsigned>(query.FieldAsInteger("Code")),
                                         message);
            }
        }
    });
}

bool WarningNamesColumn(std::string_view message, std::string_view column) {
    for (std::size_t open = message.find_first_of("'`"); open != std::string_view::npos;
         open = message.find_first_of("'`", open + 1)) {
        const std::size_t close = open + 1 + column.size();
        if (close < message.size() && message[close] == message[open] &&
            strings::SameNameIgnoringCase(message.substr(open + 1, column.size()), column)) {
            return true;
        }
    }
    return false;
}

} // namespace sharedserver
