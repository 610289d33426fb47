#pragma once

#include "db/TMyQuery.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace registration {

inline constexpr std::string_view kNextIdStatement =
    " SELECT (MAX(credenc_tef_id)+1) AS credenc_tef_id FROM credenc_tef ";

std::string AccreditorInsertStatement(int32_t id);
std::string LinkInsertStatement(int32_t id);

// Writes the accreditor row and its link row under the next free identifier, both in one
// transaction, and returns that identifier. On any failure nothing stays written (on
// transactional tables) and the original error goes on.
int32_t CreateAccreditor(db::TMyQuery& query);

} // namespace registration
