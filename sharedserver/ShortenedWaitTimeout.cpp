#include "sharedserver/ShortenedWaitTimeout.h"

#include "sharedserver/StatementRun.h"

#include <string>

namespace sharedserver {
namespace {

std::string WaitTimeoutStatement(int64_t seconds) {
    return "SET SESSION wait_timeout = " + std::to_string(seconds);
}

} // namespace

ShortenedWaitTimeout::ShortenedWaitTimeout(db::TMyQuery& query, int32_t sessionsOwnWait,
                                           std::chrono::seconds shortened)
    : query_(query), sessionsOwnWait_(sessionsOwnWait) {
    ExecuteStatement(query_, WaitTimeoutStatement(shortened.count()));
}

ShortenedWaitTimeout::~ShortenedWaitTimeout() {
    try {
        ExecuteIfStillConnected(query_, WaitTimeoutStatement(sessionsOwnWait_));
    } catch (...) {
        // The error that ends the press is the one worth reporting; a session that is gone
        // took its setting with it.
    }
}

} // namespace sharedserver
