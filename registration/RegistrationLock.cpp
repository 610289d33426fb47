#include "registration/RegistrationLock.h"

#include "db/DatabaseError.h"
#include "registration/StatementRun.h"

#include <string>

namespace registration {
namespace {

// Lock names are global to the server; the hash ties this one to the database in use and keeps
// it within the server's 64-character limit.
constexpr const char* kLockName =
    "CONCAT('criar-credenciadora-rede.', MD5(IFNULL(DATABASE(), '')))";

bool TryAcquire(db::TMyQuery& query, std::chrono::seconds wait) {
    const std::string statement = std::string("SELECT GET_LOCK(") + kLockName + ", " +
                                  std::to_string(wait.count()) + ") AS acquired";
    return OpenStatement(query, statement,
                         [](const auto& rows) { return rows.FieldAsInteger("acquired") == 1; });
}

} // namespace

RegistrationBusy::RegistrationBusy()
    : std::runtime_error("Outra estação está cadastrando a credenciadora neste momento. "
                         "Aguarde alguns segundos e tente novamente.") {}

RegistrationLock::RegistrationLock(db::TMyQuery& query, std::chrono::seconds wait) : query_(query) {
    bool acquired = false;
    try {
        acquired = TryAcquire(query_, wait);
    } catch (const db::DatabaseError& error) {
        // A session ended while the window sat idle (a restarted server, the server's idle
        // time-out) shows only now, at once. Nothing of the press has run yet, and a lock taken
        // on the lost session died with it, so asking again on a new session is safe. A server
        // that did not answer in time, though, would most likely make a new session wait again
        // and then hide this error behind the reconnect's.
        if (!error.ConnectionLost() || error.TimedOut()) {
            throw;
        }
        acquired = TryAcquire(query_, wait);
    }
    if (!acquired) {
        throw RegistrationBusy();
    }
}

RegistrationLock::~RegistrationLock() {
    try {
        ExecuteOnOpenSession(query_, std::string("DO RELEASE_LOCK(") + kLockName + ")");
    } catch (...) {
        // A session that is gone has lost the lock with it.
    }
}

} // namespace registration
