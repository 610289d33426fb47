#pragma once

#include "db/TMyQuery.h"

#include <chrono>
#include <stdexcept>

namespace registration {

// Another station holds the registration lock of this database.
class RegistrationBusy : public std::runtime_error {
public:
    RegistrationBusy();
};

// Holds the server-side named lock that serialises registrations on the current database, so two
// copies of the program cannot both compute the same next identifier. The server frees the lock
// itself if the program dies while holding it.
class RegistrationLock {
public:
    // Waits up to `wait` for the lock; throws RegistrationBusy when it is still held elsewhere.
    RegistrationLock(db::TMyQuery& query, std::chrono::seconds wait);
    ~RegistrationLock();
    RegistrationLock(const RegistrationLock&) = delete;
    RegistrationLock& operator=(const RegistrationLock&) = delete;

private:
    db::TMyQuery& query_;
};

} // namespace registration
