#pragma once

namespace db {

// Whether an error of this code means the session is over, ended by the server or by the client
// library, so that the next statement must open a new one.
bool EndsTheSession(unsigned code);

} // namespace db
