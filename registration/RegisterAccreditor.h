#pragma once

#include "db/TMyConnection.h"
#include "db/TMyQuery.h"
#include "db/Waits.h"
#include "sharedserver/OwnLockHolder.h"
#include "sharedserver/ShortenedWaitTimeout.h"

#include <chrono>
#include <cstdint>

namespace registration {

struct RegistrationOutcome {
    enum class Kind { AlreadyRegistered, Created };
    Kind kind = Kind::AlreadyRegistered;
    // The identifier found, or the one just created.
    int32_t id = 0;
    bool operator==(const RegistrationOutcome&) const = default;
};

// The waits of one press on the server (db/Waits.h says why each is what it is).
struct PressWaits {
    // How long the server waits for the registration lock to be freed.
    std::chrono::seconds lockWait = db::kLockWait;
    // How long the server waits for this station between two statements (ShortenedWaitTimeout).
    std::chrono::seconds serverWaitForStation = db::kServerWaitForStation;
};

// The press of the button: under the registration lock, looks the accreditor up and creates it
// when it is not registered, with the server's wait for this station shortened meanwhile. Takes
// the lock back from this station's own earlier session that `ownLockHolder` names, when the server
// still keeps it. Throws the server's error, or RegistrationBusy.
RegistrationOutcome RegisterAccreditor(db::TMyQuery& query,
                                       sharedserver::OwnLockHolder& ownLockHolder,
                                       const PressWaits& waits = {});

// As above, for a station that remembers nothing of earlier presses.
RegistrationOutcome RegisterAccreditor(db::TMyQuery& query,
                                       std::chrono::seconds lockWait = db::kLockWait);

} // namespace registration
