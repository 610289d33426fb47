#pragma once

#include "registration/SessionIdentity.h"

#include <optional>

namespace registration {

// What a station keeps from one press to the next: its own session that may still hold the
// registration lock on the server, because its connection was lost before the lock was freed.
class OwnSessions {
public:
    // That session, when it is another one than `current`.
    std::optional<SessionIdentity> EarlierLockHolder(const SessionIdentity& current) const;
    // `session` is about to ask for the lock, which the server may give even when its answer is
    // lost on the way.
    void MayHoldTheLock(const SessionIdentity& session) { mayHoldTheLock_ = session; }
    // No session of this station holds the lock, or none that can still be ended.
    void HoldsNoLock() { mayHoldTheLock_.reset(); }

private:
    std::optional<SessionIdentity> mayHoldTheLock_;
};

} // namespace registration
