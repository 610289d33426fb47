#include "registration/AccreditorLookup.h"

#include "registration/Accreditor.h"
#include "sharedserver/StatementRun.h"

namespace registration {

LinkRowLookup GetAccreditorId(db::TMyQuery& query) {
    return sharedserver::ReadStatementRows(
        query, std::string(kLookupStatement), [](const db::TMyQuery& rows) {
            if (rows.Eof()) {
                return LinkRowLookup{};
            }
            return LinkRowLookup{true, rows.FieldAsInteger("credenc_tef_id")};
        });
}

} // namespace registration
