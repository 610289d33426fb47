#include "tests/support/Stations.h"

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

int AbortedConnects(TestServer& server) {
    return std::stoi(server
                         .Scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                 "WHERE VARIABLE_NAME = 'ABORTED_CONNECTS'")
                         .value_or("0"));
}

} // namespace testsupport
