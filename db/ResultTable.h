#pragma once

#include <optional>
#include <string>
#include <vector>

namespace db {

// What one statement returned: whether it produced a result set, and if so all its rows as text
// (std::nullopt for SQL NULL), read into memory at once; and how many warnings the server counted
// for it.
struct ResultTable {
    bool hasResultSet = false;
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    unsigned warningCount = 0;
};

} // namespace db
