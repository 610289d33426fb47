#pragma once

#include "db/TMyQuery.h"

#include <chrono>
#include <cstdint>

namespace sharedserver {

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
