#include "registration/StatementRun.h"

namespace registration {

void ExecuteStatement(db::TMyQuery& query, std::string text) {
    RunStatement(query, std::move(text), [&] { query.Execute(); });
}

bool ExecuteIfStillConnected(db::TMyQuery& query, std::string text) {
    return RunStatement(query, std::move(text), [&] { return query.ExecuteIfStillConnected(); });
}

} // namespace registration
