#include "db/ConnectionTarget.h"

#include "db/DatabaseError.h"
#include "text/OperatorTexts.h"

namespace db {

void CheckConnectionTarget(const std::string& server, int32_t port) {
    if (port < 1 || port > 65535) {
        throw DatabaseError(0, text::InvalidPort(port));
    }
    const bool notOneServerName = server == "." ||
                                  server.find_first_of(",;=") != std::string::npos ||
                                  server.find("://") != std::string::npos;
    if (notOneServerName) {
        throw DatabaseError(0, text::InvalidServerAddress(server));
    }
}

} // namespace db
