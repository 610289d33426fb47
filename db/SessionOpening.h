#pragma once

#include "db/ClientHandle.h"
#include "db/ConnectionParameters.h"

namespace db {

// Connects to the server and port given, always over TCP, whatever the client library's defaults,
// option files or environment say, answering only the login methods of kAllowedLoginMethods.
// The session is encrypted whenever the server offers TLS (its certificate is not verified: the
// station has nothing to verify it against); a server that offers none, or whose TLS cannot be
// negotiated, is reached unencrypted. Throws DatabaseError with the library's or the server's
// message, or this program's own where the library's would mislead.
ClientHandle OpenClientSession(const ConnectionParameters& parameters);

} // namespace db
