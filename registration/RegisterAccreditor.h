#pragma once

#include "db/TMyConnection.h"
#include "db/TMyQuery.h"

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

inline constexpr std::chrono::seconds kRegistrationLockWait{10};
// The wait happens on the server, inside one statement: the connection must give it time.
static_assert(kRegistrationLockWait < db::kDefaultReadWriteTimeout);

// The press of the button: under the registration lock, looks the accreditor up and creates it
// when it is not registered. Throws the server's error, or RegistrationBusy.
RegistrationOutcome RegisterAccreditor(db::TMyQuery& query,
                                       std::chrono::seconds lockWait = kRegistrationLockWait);

} // namespace registration
