#pragma once

#include "sharedserver/SessionIdentity.h"

#include <optional>

namespace sharedserver {

// What a station keeps from one press to the next: its own one session that may still hold the
// registration lock on the server, because its connection was lost before the lock was freed.
class OwnLockHolder {
public:
    // That session, when it is another one than `current`.
    std::optional<SessionIdentity> EarlierThan(const SessionIdentity& current) const;
    // Keeps `session`, which is about to ask for the lock: the server may give it even when its
    // answer is lost on the way.
    void Remember(const SessionIdentity& session) { session_ = session; }
    // No session of this station holds the lock, or none that can still be ended.
    void Forget() { session_.reset(); }

private:
    std::optional<SessionIdentity> session_;
};

} // namespace sharedserver
