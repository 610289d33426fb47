#include "sharedserver/OwnLockHolder.h"

namespace sharedserver {

std::optional<SessionIdentity> OwnLockHolder::EarlierThan(const SessionIdentity& current) const {
    if (!session_ || session_->id == current.id) {
        return std::nullopt;
    }
    return session_;
}

} // namespace sharedserver
