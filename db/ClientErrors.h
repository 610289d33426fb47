#pragma once

#include <string>

struct st_mysql;

namespace db {

// The client library's last message on `handle`, in valid UTF-8 whatever the server sent.
std::string ClientErrorMessage(st_mysql* handle);

} // namespace db
