#include "registration/RegisterAccreditor.h"

#include "registration/AccreditorCreation.h"
#include "registration/AccreditorLookup.h"
#include "registration/RegistrationLock.h"

namespace registration {

RegistrationOutcome RegisterAccreditor(db::TMyQuery& query, std::chrono::seconds lockWait) {
    const RegistrationLock lock(query, lockWait);
    const AccreditorLookup lookup = GetAccreditorId(query);
    if (lookup.found) {
        return {RegistrationOutcome::Kind::AlreadyRegistered, lookup.id};
    }
    return {RegistrationOutcome::Kind::Created, CreateAccreditor(query)};
}

} // namespace registration
