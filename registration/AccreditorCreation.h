#pragma once

#include "db/TMyQuery.h"

#include <cstdint>

namespace registration {

// Writes the accreditor row and its link row under the next free identifier, both in one
// transaction, and returns that identifier. An insert that the server carried out with a value
// other than the one written fails as an insert the server refused does (NotStoredAsWritten). On
// any failure the original error goes on, and on transactional tables nothing stays written.
// Where the accreditor table cannot roll back, a failed link insert is followed by removing that
// row on the same session; when even that fails, or the row itself was not stored as written, the
// error's message says that row `id` stayed. (A session lost in the middle leaves nothing to
// clean up with: the server rolls back what it can.)
int32_t CreateAccreditor(db::TMyQuery& query);

} // namespace registration
