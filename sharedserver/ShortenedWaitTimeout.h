#pragma once

#include "db/TMyQuery.h"

#include <chrono>
#include <cstdint>

namespace sharedserver {

// How long the server waits for this station between two statements of a press before it ends
// the session. A station that vanished in the middle of a press (a pulled cable) never says so:
// its session then keeps the registration lock and the open transaction, and every other station
// waits, until the server ends it. The statements of a press follow each other at once.
inline constexpr std::chrono::seconds kServerWaitForClient{30};

// Shortens the server's wait for this station (the session's wait_timeout) to `shortened` while
// it lives, and gives the session back its own wait, `sessionsOwnWait`, on the way out, errors
// included, while the session is open. Only this session's setting changes, never the server's.
class ShortenedWaitTimeout {
public:
    ShortenedWaitTimeout(db::TMyQuery& query, int32_t sessionsOwnWait,
                         std::chrono::seconds shortened);
    ~ShortenedWaitTimeout();
    ShortenedWaitTimeout(const ShortenedWaitTimeout&) = delete;
    ShortenedWaitTimeout& operator=(const ShortenedWaitTimeout&) = delete;

private:
    db::TMyQuery& query_;
    int32_t sessionsOwnWait_;
};

} // namespace sharedserver
