#pragma once

#include "db/TMyQuery.h"

#include <cstdint>

namespace registration {

// Writes the accreditor row and its link row under the next free identifier, both in one
// transaction, and returns that identifier. On any failure the original error goes on, and on
// transactional tables nothing stays written. Where the accreditor table cannot roll back, a
// failed link insert is followed by removing that row on the same session; when even that fails,
// the error's message says that row `id` stayed. (A session lost in the middle leaves nothing to
// clean up with: the server rolls back what it can.)
int32_t CreateAccreditor(db::TMyQuery& query);

} // namespace registration
