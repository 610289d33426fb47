#pragma once

#include "db/TMyQuery.h"
#include "sharedserver/OwnLockHolder.h"
#include "sharedserver/SessionIdentity.h"

#include <chrono>
#include <stdexcept>

namespace sharedserver {

// Another station holds the registration lock of this database.
class RegistrationBusy : public std::runtime_error {
public:
    RegistrationBusy();
};

// Holds the server-side named lock that serialises registrations on the current database, so two
// copies of the program cannot both compute the same next identifier. The server frees the lock
// itself when the session that holds it ends.
class RegistrationLock {
public:
    // Waits up to `wait` for the lock; throws RegistrationBusy when it is still held elsewhere.
    RegistrationLock(db::TMyQuery& query, std::chrono::seconds wait);
    // As above, for the session `current` of a station that remembers in `ownLockHolder` its own
    // session that may still hold the lock: first ends that earlier session when it still holds it
    // on the server and is certainly the same (CertainlyTheSameSession), and never any other.
    RegistrationLock(db::TMyQuery& query, OwnLockHolder& ownLockHolder,
                     const SessionIdentity& current, std::chrono::seconds wait);
    ~RegistrationLock();
    RegistrationLock(const RegistrationLock&) = delete;
    RegistrationLock& operator=(const RegistrationLock&) = delete;

private:
    db::TMyQuery& query_;
    OwnLockHolder* ownLockHolder_ = nullptr;
};

} // namespace sharedserver
