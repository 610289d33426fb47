#include "sharedserver/SessionIdentity.h"

#include "db/DatabaseError.h"
#include "sharedserver/StatementRun.h"
#include "text/OperatorTexts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace sharedserver {
namespace {

// The server counts its uptime in whole seconds, so between two readings it may grow by up to a
// second less than this station's clock has run. A server restarted in between has grown by far
// less: its uptime started again from zero.
constexpr std::chrono::seconds kUptimeTolerance{2};

std::optional<int64_t> ServerUptime(db::TMyQuery& query) {
    return ReadStatementRows(query, "SHOW GLOBAL STATUS LIKE 'Uptime'",
                             [](const db::TMyQuery& rows) -> std::optional<int64_t> {
                                 if (rows.Eof()) {
                                     return std::nullopt;
                                 }
                                 return rows.FieldAsInteger("Value");
                             });
}

// "address:port" with a port; anything else says too little about where the session came from.
bool NamesAPort(const std::string& host) {
    const std::size_t colon = host.rfind(':');
    return colon != std::string::npos && colon > 0 && colon + 1 < host.size() &&
           std::all_of(host.begin() + static_cast<std::ptrdiff_t>(colon) + 1, host.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool NoRestartBetween(const SessionIdentity& earlier, const SessionIdentity& seen) {
    if (!earlier.serverUptime || !seen.serverUptime || seen.readAt < earlier.readAt) {
        return false;
    }
    const auto elapsed = seen.readAt - earlier.readAt;
    const std::chrono::seconds grown{*seen.serverUptime - *earlier.serverUptime};
    return grown + kUptimeTolerance >= elapsed;
}

} // namespace

uint64_t ConnectionIdFrom(const std::optional<std::string>& text) {
    uint64_t id = 0;
    const std::string digits = text.value_or("");
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, id);
    if (digits.empty() || error != std::errc{} || stop != end) {
        throw db::DatabaseError(0, text::NotASessionId(digits));
    }
    return id;
}

SessionInUse ReadSessionInUse(db::TMyQuery& query) {
    SessionInUse session = ReadStatementRows(
        query,
        "SELECT CONNECTION_ID() AS id, (SELECT HOST FROM information_schema.PROCESSLIST WHERE "
        "ID = CONNECTION_ID()) AS host, @@SESSION.wait_timeout AS wait_timeout",
        [](const db::TMyQuery& rows) {
            SessionInUse found;
            found.identity.id = ConnectionIdFrom(rows.FieldAsText("id"));
            found.identity.host = rows.FieldAsText("host").value_or("");
            found.waitTimeout = rows.FieldAsInteger("wait_timeout");
            return found;
        });
    session.identity.serverUptime = ServerUptime(query);
    session.identity.readAt = std::chrono::steady_clock::now();
    return session;
}

bool CertainlyTheSameSession(const SessionIdentity& earlier, const SessionIdentity& seen) {
    return earlier.id == seen.id && NamesAPort(earlier.host) && earlier.host == seen.host &&
           NoRestartBetween(earlier, seen);
}

} // namespace sharedserver
