#include "registration/AccreditorLookup.h"

#include "registration/StatementRun.h"

namespace registration {

AccreditorLookup GetAccreditorId(db::TMyQuery& query) {
    return OpenStatement(query, std::string(kLookupStatement), [](const db::TMyQuery& rows) {
        if (rows.Eof()) {
            return AccreditorLookup{};
        }
        return AccreditorLookup{true, rows.FieldAsInteger("credenc_tef_id")};
    });
}

} // namespace registration
