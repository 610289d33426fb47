// The server's wait for the station is short only while a press runs: however the press ends, the
// session gets its own wait back, and the server's own setting is never touched.

#include "db/DatabaseError.h"
#include "registration/RegisterAccreditor.h"
#include "sharedserver/RegistrationLock.h"
#include "tests/support/HostTables.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace sharedserver {
namespace {

using testsupport::Station;
using testsupport::TestServer;

std::string SessionValue(Station& station, const std::string& expression) {
    station.query.SetSQL("SELECT " + expression + " AS value");
    station.query.Open();
    return station.query.FieldAsText("value").value_or("");
}

struct EndingCase {
    const char* name;
    // Sets the tables up for the press to end this way.
    std::function<void(TestServer&)> arrange;
    // Another station holds the registration lock.
    bool lockHeldElsewhere;
    bool fails;
};

void PrintTo(const EndingCase& param, std::ostream* out) {
    *out << param.name;
}

class ThePressGivesTheSessionItsWaitBack : public testing::TestWithParam<EndingCase> {
protected:
    void TearDown() override { server.Exec("DROP TRIGGER IF EXISTS refuse_link"); }

    TestServer& server = TestServer::Shared();
    Station station{server};
};

TEST_P(ThePressGivesTheSessionItsWaitBack, HoweverItEnds) {
    testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
    GetParam().arrange(server);
    const std::string serverWait = server.Scalar("SELECT @@GLOBAL.wait_timeout").value_or("");
    // A session's own wait, as an init_connect may set it, differs from the server's.
    station.query.SetSQL("SET SESSION wait_timeout = 1234");
    station.query.Execute();
    const std::string session = SessionValue(station, "CONNECTION_ID()");
    Station other(server);
    std::optional<RegistrationLock> held;
    if (GetParam().lockHeldElsewhere) {
        held.emplace(other.query, std::chrono::seconds(0));
    }

    bool failed = false;
    try {
        registration::RegisterAccreditor(station.query, std::chrono::seconds(1));
    } catch (const std::exception&) {
        failed = true;
    }
    EXPECT_EQ(failed, GetParam().fails);
    EXPECT_EQ(SessionValue(station, "CONNECTION_ID()"), session);
    EXPECT_EQ(SessionValue(station, "@@SESSION.wait_timeout"), "1234");
    EXPECT_EQ(server.Scalar("SELECT @@GLOBAL.wait_timeout"), serverWait);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ThePressGivesTheSessionItsWaitBack,
    testing::Values(
        EndingCase{"Created", [](TestServer&) {}, false, false},
        EndingCase{"AlreadyRegistered",
                   [](TestServer& server) {
                       testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven(),
                                                    {{.accreditorId = 3}});
                   },
                   false, false},
        EndingCase{"RefusedLink",
                   [](TestServer& server) {
                       server.Exec("CREATE TRIGGER refuse_link BEFORE INSERT ON "
                                   "solucao_tef_credenc_tef FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                   "SET MESSAGE_TEXT = 'vinculo recusado'");
                   },
                   false, true},
        EndingCase{"Busy", [](TestServer&) {}, true, true}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sharedserver
