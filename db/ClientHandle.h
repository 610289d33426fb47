#pragma once

#include <memory>

struct st_mysql;

namespace db {

struct ClientHandleCloser {
    void operator()(st_mysql* handle) const;
};

// One handle of the client library, closed when it goes.
using ClientHandle = std::unique_ptr<st_mysql, ClientHandleCloser>;

} // namespace db
