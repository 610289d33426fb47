#include "registration/OwnSessions.h"

namespace registration {

std::optional<SessionIdentity>
OwnSessions::EarlierLockHolder(const SessionIdentity& current) const {
    if (!mayHoldTheLock_ || mayHoldTheLock_->id == current.id) {
        return std::nullopt;
    }
    return mayHoldTheLock_;
}

} // namespace registration
