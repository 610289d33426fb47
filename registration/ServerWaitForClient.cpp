#include "registration/ServerWaitForClient.h"

#include "registration/StatementRun.h"

#include <string>

namespace registration {
namespace {

std::string WaitTimeoutStatement(int64_t seconds) {
    return "SET SESSION wait_timeout = " + std::to_string(seconds);
}

} // namespace

ServerWaitForClient::ServerWaitForClient(db::TMyQuery& query, int32_t sessionWait,
                                         std::chrono::seconds wait)
    : query_(query), sessionWait_(sessionWait) {
    ExecuteStatement(query_, WaitTimeoutStatement(wait.count()));
}

ServerWaitForClient::~ServerWaitForClient() {
    try {
        ExecuteIfStillConnected(query_, WaitTimeoutStatement(sessionWait_));
    } catch (...) {
        // The error that ends the press is the one worth reporting; a session that is gone
        // took its setting with it.
    }
}

} // namespace registration
