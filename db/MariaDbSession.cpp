#include "db/MariaDbSession.h"

#include "db/DatabaseError.h"
#include "db/SessionEndingErrors.h"

#include <errmsg.h>
#include <mysql.h>

namespace db {
namespace {

// libmariadb waits for the kernel by default, which can freeze the window for minutes on an
// address that drops packets.
constexpr unsigned kConnectTimeoutSeconds = 15;

const char* NullWhenEmpty(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

void MariaDbSession::Closer::operator()(st_mysql* handle) const {
    mysql_close(handle);
}

MariaDbSession::MariaDbSession(const ConnectionParameters& parameters)
    : handle_(mysql_init(nullptr)), readWriteTimeout_(parameters.readWriteTimeoutSeconds) {
    if (!handle_) {
        throw DatabaseError(CR_OUT_OF_MEMORY, "MySQL client: out of memory");
    }
    // Without it, "localhost" or an empty host on Unix means the library's default socket, or
    // the one MYSQL_UNIX_PORT names, and the port is ignored.
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(handle_.get(), MYSQL_OPT_PROTOCOL, &tcp);
    // The connect time-out covers the server's greeting too, so an address that accepts but
    // never speaks also fails within it.
    mysql_optionsv(handle_.get(), MYSQL_OPT_CONNECT_TIMEOUT, &kConnectTimeoutSeconds);
    mysql_optionsv(handle_.get(), MYSQL_OPT_READ_TIMEOUT, &parameters.readWriteTimeoutSeconds);
    mysql_optionsv(handle_.get(), MYSQL_OPT_WRITE_TIMEOUT, &parameters.readWriteTimeoutSeconds);
    // Chosen through the option so that connecting sends no extra statement.
    mysql_optionsv(handle_.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");

    const auto port = static_cast<unsigned>(parameters.port);
    if (!mysql_real_connect(handle_.get(), NullWhenEmpty(parameters.server),
                            NullWhenEmpty(parameters.username), parameters.password.c_str(),
                            NullWhenEmpty(parameters.database), port, nullptr, 0)) {
        // A session that never opened cannot be lost: "lost" is kept for sessions that were.
        throw DatabaseError(mysql_errno(handle_.get()), mysql_error(handle_.get()));
    }
}

MariaDbSession::~MariaDbSession() = default;

ResultTable MariaDbSession::Run(std::string_view statement) {
    MYSQL* mysql = handle_.get();
    const auto sent = std::chrono::steady_clock::now();
    if (mysql_real_query(mysql, statement.data(), statement.size()) != 0) {
        ThrowLastError(sent);
    }
    ResultTable table;
    std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(mysql_store_result(mysql),
                                                                    &mysql_free_result);
    if (!result) {
        if (mysql_field_count(mysql) != 0) {
            ThrowLastError(sent);
        }
        return table;
    }
    table.hasResultSet = true;
    const unsigned columnCount = mysql_num_fields(result.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(result.get());
    for (unsigned i = 0; i < columnCount; ++i) {
        table.columns.emplace_back(fields[i].name);
    }
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const unsigned long* lengths = mysql_fetch_lengths(result.get());
        auto& values = table.rows.emplace_back();
        for (unsigned i = 0; i < columnCount; ++i) {
            if (row[i] == nullptr) {
                values.emplace_back(std::nullopt);
            } else {
                values.emplace_back(std::string(row[i], lengths[i]));
            }
        }
    }
    return table;
}

void MariaDbSession::ThrowLastError(std::chrono::steady_clock::time_point sent) const {
    const unsigned code = mysql_errno(handle_.get());
    const bool lost = EndsTheSession(code);
    // The library reports a read that ran out of time exactly as a session the server closed;
    // only the time it took tells them apart. A closed session answers at once, while the
    // system's own timer may end a wait a little early (Windows counts in timer ticks), hence
    // the second's margin.
    const bool timedOut =
        lost && readWriteTimeout_.count() > 0 &&
        std::chrono::steady_clock::now() - sent >= readWriteTimeout_ - std::chrono::seconds(1);
    throw DatabaseError(code, mysql_error(handle_.get()), lost, timedOut);
}

} // namespace db
