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
// Removes the one row that AccreditorInsertStatement(id) wrote, by identifier and name.
std::string AccreditorRemovalStatement(int32_t id);

// Writes the accreditor row and its link row under the next free identifier, both in one
// transaction, and returns that identifier. On any failure the original error goes on, and on
// transactional tables nothing stays written. Where the accreditor table cannot roll back, a
// failed link insert is followed by removing that row on the same session; when even that fails,
// the error's message says that row `id` stayed. (A session lost in the middle leaves nothing to
// clean up with: the server rolls back what it can.)
int32_t CreateAccreditor(db::TMyQuery& query);

} // namespace registration
