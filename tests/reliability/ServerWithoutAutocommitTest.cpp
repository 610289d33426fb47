// A server whose sessions start without autocommit (run with --autocommit=0, or with an
// init_connect that turns it off): station B opens its window while the accreditor is not
// registered, station A registers it, then B presses. B must find A's registration, whatever the
// tables' keys, rather than read the snapshot its lookup at start left open.

#include "registration/AccreditorLookup.h"
#include "registration/RegisterAccreditor.h"
#include "tests/support/HostTables.h"
#include "tests/support/RegistrationPrinters.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

namespace registration {
namespace {

using testsupport::Station;
using testsupport::TestServer;
using Kind = RegistrationOutcome::Kind;

// One server for each way of turning autocommit off, started on first use.
TestServer& ServerRunWith(const std::string& option) {
    static std::map<std::string, std::unique_ptr<TestServer>> servers;
    auto& server = servers[option];
    if (!server) {
        server = std::make_unique<TestServer>(testsupport::TestServerOptions{{option}});
    }
    return *server;
}

struct ServerCase {
    const char* name;
    std::string option;
    // What the server then reports of itself.
    std::string setting;
    std::string settingValue;
    // Whether the host tables keep their keys (a second registration then fails on the primary
    // key rather than being written).
    bool keys;
};

void PrintTo(const ServerCase& param, std::ostream* out) {
    *out << param.name;
}

class ServerWithoutAutocommit : public testing::TestWithParam<ServerCase> {
protected:
    ServerWithoutAutocommit() {
        testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
        if (!GetParam().keys) {
            server.Exec("ALTER TABLE credenc_tef DROP PRIMARY KEY");
            server.Exec("ALTER TABLE solucao_tef_credenc_tef DROP PRIMARY KEY, "
                        "ADD KEY (solucao_tef_credenc_tef_id)");
        }
    }

    TestServer& server = ServerRunWith(GetParam().option);
};

TEST_P(ServerWithoutAutocommit, AStationOpenedBeforeAnotherOneRegisteredFindsThatRegistration) {
    ASSERT_EQ(server.Scalar("SELECT " + GetParam().setting), GetParam().settingValue);
    Station b(server);
    Station a(server);
    EXPECT_FALSE(GetAccreditorId(b.query).found);
    EXPECT_EQ(RegisterAccreditor(a.query), (RegistrationOutcome{Kind::Created, 8}));

    EXPECT_EQ(RegisterAccreditor(b.query), (RegistrationOutcome{Kind::AlreadyRegistered, 8}));
    EXPECT_EQ(testsupport::AccreditorRows(server).size(), 8u);
    EXPECT_EQ(testsupport::LinkRows(server).size(), 1u);
}

TEST_P(ServerWithoutAutocommit, EverySessionRunsWithAutocommit) {
    Station station(server);
    station.query.SetSQL("SELECT @@SESSION.autocommit AS autocommit");
    station.query.Open();
    EXPECT_EQ(station.query.FieldAsInteger("autocommit"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ServerWithoutAutocommit,
    testing::Values(ServerCase{"AutocommitOffWithKeys", "--autocommit=0", "@@GLOBAL.autocommit",
                               "0", true},
                    ServerCase{"AutocommitOffWithoutUniqueKeys", "--autocommit=0",
                               "@@GLOBAL.autocommit", "0", false},
                    ServerCase{"InitConnectWithKeys", "--init-connect=SET autocommit=0",
                               "@@GLOBAL.init_connect", "SET autocommit=0", true},
                    ServerCase{"InitConnectWithoutUniqueKeys", "--init-connect=SET autocommit=0",
                               "@@GLOBAL.init_connect", "SET autocommit=0", false}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace registration
