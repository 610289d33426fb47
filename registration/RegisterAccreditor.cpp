#include "registration/RegisterAccreditor.h"

#include "db/DatabaseError.h"
#include "registration/AccreditorCreation.h"
#include "registration/AccreditorLookup.h"
#include "sharedserver/RegistrationLock.h"
#include "sharedserver/SessionIdentity.h"

namespace registration {
namespace {

// The press's first statement, which is where a session that ended while the window sat idle (a
// restarted server, the server's idle time-out) shows, at once. Nothing of the press has run yet,
// and a lock taken on the lost session died with it, so asking again on a new session is safe. A
// server that did not answer in time, though, would most likely make a new session wait again and
// then hide this error behind the reconnect's.
sharedserver::SessionInUse BeginPress(db::TMyQuery& query) {
    try {
        return sharedserver::ReadSessionInUse(query);
    } catch (const db::DatabaseError& error) {
        if (!error.ConnectionLost() || error.TimedOut()) {
            throw;
        }
        return sharedserver::ReadSessionInUse(query);
    }
}

} // namespace

RegistrationOutcome RegisterAccreditor(db::TMyQuery& query,
                                       sharedserver::OwnLockHolder& ownLockHolder,
                                       const PressWaits& waits) {
    const sharedserver::SessionInUse session = BeginPress(query);
    const sharedserver::ShortenedWaitTimeout shortWait(query, session.waitTimeout,
                                                       waits.serverWaitForStation);
    const sharedserver::RegistrationLock lock(query, ownLockHolder, session.identity,
                                              waits.lockWait);
    const LinkRowLookup lookup = GetAccreditorId(query);
    if (lookup.found) {
        return {RegistrationOutcome::Kind::AlreadyRegistered, lookup.accreditorId};
    }
    return {RegistrationOutcome::Kind::Created, CreateAccreditor(query)};
}

RegistrationOutcome RegisterAccreditor(db::TMyQuery& query, std::chrono::seconds lockWait) {
    sharedserver::OwnLockHolder noEarlierSession;
    return RegisterAccreditor(query, noEarlierSession, PressWaits{.lockWait = lockWait});
}

} // namespace registration
