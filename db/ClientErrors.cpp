#include "db/ClientErrors.h"

#include "text/Utf8Repair.h"

#include <mysql.h>

namespace db {

std::string ClientErrorMessage(st_mysql* handle) {
    return text::RepairedUtf8(mysql_error(handle));
}

} // namespace db
