#pragma once

#include "db/TMyQuery.h"

#include <cstdint>
#include <string_view>

namespace registration {

// Finds the link row of TEF solution 1 under code "206" that is not flagged deleted.
inline constexpr std::string_view kLookupStatement =
    R"( SELECT credenc_tef_id FROM solucao_tef_credenc_tef WHERE solucao_tef_id = 1 AND codigo = "206" AND apagado <> "S" )";

struct AccreditorLookup {
    // Whether the accreditor is registered: such a link row exists.
    bool found = false;
    // The first such row's accreditor identifier; 0 when it is NULL or there is no row.
    int32_t id = 0;
    bool operator==(const AccreditorLookup&) const = default;
};

AccreditorLookup GetAccreditorId(db::TMyQuery& query);

} // namespace registration
