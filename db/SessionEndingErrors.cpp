#include "db/SessionEndingErrors.h"

#include <errmsg.h>
#include <mysqld_error.h>

namespace db {
namespace {

// MySQL's own numbers, which MariaDB's headers lack or give to errors that none of this
// program's statements can raise (MariaDB's 4031 concerns trigger ordering in CREATE TRIGGER).
constexpr unsigned kMySqlSessionWasKilled = 3169;
constexpr unsigned kMySqlClientInteractionTimeout = 4031;

} // namespace

bool EndsTheSession(unsigned code) {
    switch (code) {
    // The client library found the session gone, or closed it itself.
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_NET_PACKET_TOO_LARGE:
    case CR_SSL_CONNECTION_ERROR:
    // The server says why before it closes: a kill, a shutdown, offline mode, its idle time-out
    // (MySQL 8.0.24 and later), a failure reading or writing this client's packets (MariaDB's
    // idle time-out among them), or a failed init_connect.
    case ER_CONNECTION_KILLED:
    case kMySqlSessionWasKilled:
    case ER_SERVER_SHUTDOWN:
    case ER_SERVER_OFFLINE_MODE:
    case kMySqlClientInteractionTimeout:
    case ER_ABORTING_CONNECTION:
    case ER_NEW_ABORTING_CONNECTION:
    case ER_NET_PACKET_TOO_LARGE:
    case ER_NET_READ_ERROR_FROM_PIPE:
    case ER_NET_FCNTL_ERROR:
    case ER_NET_PACKETS_OUT_OF_ORDER:
    case ER_NET_UNCOMPRESS_ERROR:
    case ER_NET_READ_ERROR:
    case ER_NET_READ_INTERRUPTED:
    case ER_NET_ERROR_ON_WRITE:
    case ER_NET_WRITE_INTERRUPTED:
        return true;
    default:
        return false;
    }
}

} // namespace db
