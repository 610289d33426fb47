#include "registration/StatementRun.h"

namespace registration {

void ExecuteStatement(db::TMyQuery& query, std::string text) {
    query.Close();
    query.SetSQL(std::move(text));
    const QueryCloser closer(query);
    query.Execute();
}

} // namespace registration
