#include "sharedserver/RegistrationLock.h"

#include "db/DatabaseError.h"
#include "sharedserver/StatementRun.h"
#include "text/OperatorTexts.h"

#include <string>

namespace sharedserver {
namespace {

// Lock names are global to the server; the hash ties this one to the database in use and keeps
// it within the server's 64-character limit.
constexpr const char* kLockName =
    "CONCAT('criar-credenciadora-rede.', MD5(IFNULL(DATABASE(), '')))";

// ER_NO_SUCH_THREAD: the session to end has ended meanwhile.
constexpr unsigned kNoSuchSession = 1094;

bool TryAcquire(db::TMyQuery& query, std::chrono::seconds wait) {
    const std::string statement = std::string("SELECT GET_LOCK(") + kLockName + ", " +
                                  std::to_string(wait.count()) + ") AS acquired";
    return ReadStatementRows(query, statement,
                             [](const auto& rows) { return rows.FieldAsInteger("acquired") == 1; });
}

// The session that holds the lock now, as the process list shows it to this station's user, seen
// on the server that `current` is connected to. Nothing when the lock is free or held by a session
// the list hides.
std::optional<SessionIdentity> LockHolder(db::TMyQuery& query, const SessionIdentity& current) {
    const std::string statement = "SELECT ID, HOST FROM information_schema.PROCESSLIST WHERE ID = "
                                  "IS_USED_LOCK(" +
                                  std::string(kLockName) + ")";
    return ReadStatementRows(query, statement,
                             [&](const db::TMyQuery& rows) -> std::optional<SessionIdentity> {
                                 if (rows.Eof()) {
                                     return std::nullopt;
                                 }
                                 SessionIdentity holder = current;
                                 holder.id = ConnectionIdFrom(rows.FieldAsText("ID"));
                                 holder.host = rows.FieldAsText("HOST").value_or("");
                                 return holder;
                             });
}

void EndSession(db::TMyQuery& query, uint64_t id) {
    try {
        ExecuteStatement(query, "KILL CONNECTION " + std::to_string(id));
    } catch (const db::DatabaseError& error) {
        if (error.Code() != kNoSuchSession) {
            throw;
        }
    }
}

// Ends `earlier` when it holds the lock and is certainly this station's own session; the server
// then frees its lock and undoes its transaction. Ending a session of the station's own user
// needs no privilege beyond the login.
void TakeBackFrom(db::TMyQuery& query, const SessionIdentity& earlier,
                  const SessionIdentity& current) {
    const std::optional<SessionIdentity> holder = LockHolder(query, current);
    if (holder && CertainlyTheSameSession(earlier, *holder)) {
        EndSession(query, earlier.id);
    }
}

} // namespace

RegistrationBusy::RegistrationBusy() : std::runtime_error(std::string(text::kRegistrationBusy)) {}

RegistrationLock::RegistrationLock(db::TMyQuery& query, std::chrono::seconds wait) : query_(query) {
    if (!TryAcquire(query_, wait)) {
        throw RegistrationBusy();
    }
}

RegistrationLock::RegistrationLock(db::TMyQuery& query, OwnLockHolder& ownLockHolder,
                                   const SessionIdentity& current, std::chrono::seconds wait)
    : query_(query), ownLockHolder_(&ownLockHolder) {
    if (const std::optional<SessionIdentity> earlier = ownLockHolder.EarlierThan(current)) {
        TakeBackFrom(query_, *earlier, current);
    }
    // Whatever the check found, the earlier session holds no lock that can be taken back now.
    ownLockHolder.Remember(current);
    if (!TryAcquire(query_, wait)) {
        ownLockHolder.Forget();
        throw RegistrationBusy();
    }
}

RegistrationLock::~RegistrationLock() {
    try {
        if (ExecuteIfStillConnected(query_, std::string("DO RELEASE_LOCK(") + kLockName + ")") &&
            ownLockHolder_ != nullptr) {
            ownLockHolder_->Forget();
        }
    } catch (...) {
        // A session that is gone has lost the lock with it, or keeps it until the server ends
        // it; the station's next press looks for it.
    }
}

} // namespace sharedserver
