#include "tests/support/Stations.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace testsupport {

std::vector<AccreditorRow> AccreditorsOneToSeven() {
    std::vector<AccreditorRow> rows;
    for (int32_t id = 1; id <= 7; ++id) {
        rows.push_back({id, "CREDENCIADORA " + std::to_string(id)});
    }
    return rows;
}

int32_t SelectOne(db::TMyConnection& connection) {
    db::TMyQuery query(connection);
    query.SetSQL("SELECT 1 AS one");
    query.Open();
    return query.FieldAsInteger("one");
}

std::vector<std::string> SessionsOf(TestServer& server, const std::string& user) {
    std::vector<std::string> ids;
    for (const auto& row :
         server.Query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + user +
                      "' ORDER BY ID")) {
        ids.push_back(row.at(0).value_or(""));
    }
    return ids;
}

long long GlobalStatus(TestServer& server, const std::string& name) {
    const std::optional<std::string> value =
        server.Scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                      "VARIABLE_NAME = UPPER('" +
                      name + "')");
    if (!value) {
        throw std::runtime_error("the server has no status counter " + name);
    }
    return std::stoll(*value);
}

int AbortedConnects(TestServer& server) {
    // The server's own threads have no user of a client's.
    const std::string others = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> "
                               "CONNECTION_ID() AND USER NOT IN ('system user', 'event_scheduler')";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.Scalar(others) != "0") {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("other connections stayed on the server");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return static_cast<int>(GlobalStatus(server, "Aborted_connects"));
}

HeldAccreditorTable::HeldAccreditorTable(const TestServer& server) : station_(server) {
    station_.query.SetSQL("START TRANSACTION");
    station_.query.Execute();
    held_ = true;
    station_.query.SetSQL("SELECT credenc_tef_id FROM credenc_tef FOR UPDATE");
    station_.query.Open();
}

HeldAccreditorTable::~HeldAccreditorTable() {
    try {
        Release();
    } catch (...) {
        // The server ends the transaction with the session.
    }
}

bool HeldAccreditorTable::AwaitWriterOf(TestServer& server, const std::string& user,
                                        std::chrono::milliseconds limit) const {
    const std::string waiting =
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = '" + user +
        "' AND TRIM(INFO) LIKE 'INSERT INTO credenc_tef%'";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (server.Scalar(waiting) == "1") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void HeldAccreditorTable::Release() {
    if (held_) {
        held_ = false;
        station_.query.SetSQL("ROLLBACK");
        station_.query.Execute();
    }
}

} // namespace testsupport
