#pragma once

#include "db/TMyQuery.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace sharedserver {

// One session of this station as the server knows it, and the server as it was then.
struct SessionIdentity {
    // The server's connection id, CONNECTION_ID().
    uint64_t id = 0;
    // Where the server sees the session come from, "address:port", as its process list shows it;
    // empty when it did not show it.
    std::string host;
    // The server's uptime in seconds, and when it was read by this station's clock; no uptime
    // when the server did not tell it.
    std::optional<int64_t> serverUptime;
    std::chrono::steady_clock::time_point readAt;
};

// The session a press runs on, as it was found when the press began.
struct SessionInUse {
    SessionIdentity identity;
    // The session's own wait_timeout, to be given back when the press ends.
    int32_t waitTimeout = 0;
};

// A connection id as the server writes it; throws DatabaseError for anything else.
uint64_t ConnectionIdFrom(const std::optional<std::string>& text);

// Reads the identity and the wait_timeout of the query's session, opening one when none is open.
SessionInUse ReadSessionInUse(db::TMyQuery& query);

// Whether `seen`, a session the server shows now (its uptime read at its `readAt`), is certainly
// `earlier`, a session of this station seen before: the same id seen from the same address and
// port, on a server that has run without a restart since. Connection ids start again when the
// server restarts; a port is not reused for another connection while the server keeps this one.
// Anything the server did not tell counts as doubt.
bool CertainlyTheSameSession(const SessionIdentity& earlier, const SessionIdentity& seen);

} // namespace sharedserver
