#include "db/TMyQuery.h"

#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "strings/SameNameIgnoringCase.h"
#include "text/OperatorTexts.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace db {

void TMyQuery::Open() {
    Close();
    ResultTable table = connection_.Run(sql_);
    if (!table.hasResultSet) {
        throw DatabaseError(0, std::string(text::kNoResultSet));
    }
    result_ = std::move(table);
}

void TMyQuery::Execute() {
    Close();
    result_.warningCount = connection_.Run(sql_).warningCount;
}

bool TMyQuery::OpenIfStillConnected() {
    return RunIfStillConnected(&TMyQuery::Open);
}

bool TMyQuery::ExecuteIfStillConnected() {
    return RunIfStillConnected(&TMyQuery::Execute);
}

bool TMyQuery::RunIfStillConnected(void (TMyQuery::*run)()) {
    if (!connection_.Connected()) {
        Close();
        return false;
    }
    (this->*run)();
    return true;
}

void TMyQuery::Close() noexcept {
    result_ = ResultTable{};
    current_ = 0;
}

void TMyQuery::Next() noexcept {
    if (!Eof()) {
        ++current_;
    }
}

std::size_t TMyQuery::ColumnIndex(std::string_view name) const {
    if (!Active()) {
        throw DatabaseError(0, std::string(text::kQueryClosed));
    }
    const auto& columns = result_.columns;
    const auto found =
        std::find_if(columns.begin(), columns.end(), [name](const std::string& column) {
            return strings::SameNameIgnoringCase(column, name);
        });
    if (found == columns.end()) {
        throw DatabaseError(0, text::FieldNotFound(name));
    }
    return static_cast<std::size_t>(found - columns.begin());
}

std::optional<std::string> TMyQuery::FieldAsText(std::string_view name) const {
    const std::size_t column = ColumnIndex(name);
    if (Eof()) {
        return std::nullopt;
    }
    return result_.rows[current_][column];
}

int32_t TMyQuery::FieldAsInteger(std::string_view name) const {
    const std::optional<std::string> text = FieldAsText(name);
    if (!text) {
        return 0;
    }
    int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        throw DatabaseError(0, text::NotAnInteger(*text));
    }
    return static_cast<int32_t>(value);
}

} // namespace db
