#include "registration/RegistrationLock.h"

#include "registration/StatementRun.h"

#include <string>

namespace registration {
namespace {

// Lock names are global to the server; the hash ties this one to the database in use and keeps
// it within the server's 64-character limit.
constexpr const char* kLockName =
    "CONCAT('criar-credenciadora-rede.', MD5(IFNULL(DATABASE(), '')))";

} // namespace

RegistrationBusy::RegistrationBusy()
    : std::runtime_error("Outra estação está cadastrando a credenciadora neste momento. "
                         "Aguarde alguns segundos e tente novamente.") {}

RegistrationLock::RegistrationLock(db::TMyQuery& query, std::chrono::seconds wait) : query_(query) {
    const std::string statement = std::string("SELECT GET_LOCK(") + kLockName + ", " +
                                  std::to_string(wait.count()) + ") AS acquired";
    const bool acquired = OpenStatement(
        query_, statement, [](const auto& rows) { return rows.FieldAsInteger("acquired") == 1; });
    if (!acquired) {
        throw RegistrationBusy();
    }
}

RegistrationLock::~RegistrationLock() {
    try {
        ExecuteStatement(query_, std::string("DO RELEASE_LOCK(") + kLockName + ")");
    } catch (...) {
        // A session that is gone has lost the lock with it.
    }
}

} // namespace registration
