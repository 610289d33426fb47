#pragma once

#include "db/TMyQuery.h"

#include <cstdint>

namespace registration {

// What the lookup found: whether the accreditor is registered, that is, whether its link row
// exists, and the accreditor identifier that row names.
struct LinkRowLookup {
    bool found = false;
    // The first such row's accreditor identifier; 0 when it is NULL or there is no row.
    int32_t accreditorId = 0;
    bool operator==(const LinkRowLookup&) const = default;
};

// Runs kLookupStatement: whether a link row of the accreditor was found, and its identifier.
LinkRowLookup GetAccreditorId(db::TMyQuery& query);

} // namespace registration
