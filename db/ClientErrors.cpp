#include "db/ClientErrors.h"

#include "strings/Utf8Repair.h"

#include <mysql.h>

namespace db {

std::string ClientErrorMessage(st_mysql* handle) {
    return strings::RepairedUtf8(mysql_error(handle));
}

} // namespace db
