#include "registration/StatementRun.h"

namespace registration {

void ExecuteStatement(db::TMyQuery& query, std::string text) {
    RunStatement(query, std::move(text), [&] { query.Execute(); });
}

} // namespace registration
