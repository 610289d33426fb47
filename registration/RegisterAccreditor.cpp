#include "registration/RegisterAccreditor.h"

#include "db/DatabaseError.h"
#include "registration/AccreditorCreation.h"
#include "registration/AccreditorLookup.h"
#include "registration/RegistrationLock.h"
#include "registration/SessionIdentity.h"

namespace registration {
namespace {

// The press's first statement, which is where a session that ended while the window sat idle (a
// restarted server, the server's idle time-out) shows, at once. Nothing of the press has run yet,
// and a lock taken on the lost session died with it, so asking again on a new session is safe. A
// server that did not answer in time, though, would most likely make a new session wait again and
// then hide this error behind the reconnect's.
SessionInUse BeginPress(db::TMyQuery& query) {
    try {
        return ReadSessionInUse(query);
    } catch (const db::DatabaseError& error) {
        if (!error.ConnectionLost() || error.TimedOut()) {
            throw;
        }
        return ReadSessionInUse(query);
    }
}

} // namespace

RegistrationOutcome RegisterAccreditor(db::TMyQuery& query, OwnSessions& sessions,
                                       const PressTimes& times) {
    const SessionInUse session = BeginPress(query);
    const ServerWaitForClient shortWait(query, session.waitTimeout, times.serverWaitForClient);
    const RegistrationLock lock(query, sessions, session.identity, times.lockWait);
    const LinkRowLookup lookup = GetAccreditorId(query);
    if (lookup.found) {
        return {RegistrationOutcome::Kind::AlreadyRegistered, lookup.accreditorId};
    }
    return {RegistrationOutcome::Kind::Created, CreateAccreditor(query)};
}

RegistrationOutcome RegisterAccreditor(db::TMyQuery& query, std::chrono::seconds lockWait) {
    OwnSessions sessions;
    return RegisterAccreditor(query, sessions, PressTimes{.lockWait = lockWait});
}

} // namespace registration
