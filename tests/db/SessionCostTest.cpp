// What opening a session costs the server, on real MariaDB servers: what any one client's
// connection costs, and nothing abandoned. A server counts each connection that leaves before its
// login ends in Aborted_connects, and, for an address other than loopback, as a handshake error
// towards max_connect_errors, after which it blocks the station's address.

#include "db/DatabaseError.h"
#include "tests/support/MariaDbClient.h"
#include "tests/support/Stations.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {
namespace {

// A server offering only TLS 1.0, which Debian's OpenSSL no longer agrees to: the client's TLS
// handshake fails, and it goes on without TLS.
TestServer& ServerWithOnlyTls10() {
    static TestServer server([] {
        TestServerOptions options = TlsServerOptions(TestCertificates::Shared());
        options.serverArguments.push_back("--tls-version=TLSv1.0");
        return options;
    }());
    return server;
}

enum class ServerKind { WithoutTls, OfferingTls, OfferingOnlyTls10 };

struct CostCase {
    std::string name;
    ServerKind server;
    // What one open of this program adds to Aborted_connects, with the right password and with a
    // wrong one.
    int abortedPerOpen = 0;
    int abortedPerRefusedOpen = 1;
    // Whether the mariadb client logs in there too, to be measured against: it does not go on
    // without TLS when a TLS handshake fails.
    bool clientLogsIn = true;
};

void PrintTo(const CostCase& cost, std::ostream* out) {
    *out << cost.name;
}

TestServer& ServerOf(ServerKind kind) {
    switch (kind) {
    case ServerKind::WithoutTls:
        return TestServer::Shared();
    case ServerKind::OfferingTls:
        return TestServer::SharedWithTls(false);
    case ServerKind::OfferingOnlyTls10:
        return ServerWithOnlyTls10();
    }
    throw std::logic_error("unknown server kind");
}

class SessionCost : public testing::TestWithParam<CostCase> {
protected:
    TestServer& server = ServerOf(GetParam().server);
    static constexpr int kOpens = 3;

    // Aborted connections added by `opens` opens of this program's connection with `password`.
    int AbortedByOurOpens(const std::string& password, bool refused) {
        const int before = AbortedConnects(server);
        for (int open = 0; open < kOpens; ++open) {
            Station station(server, server.AppUser(), password);
            if (refused) {
                EXPECT_THROW(station.connection.Open(), db::DatabaseError);
            } else {
                EXPECT_EQ(SelectOne(station.connection), 1);
            }
        }
        return AbortedConnects(server) - before;
    }

    int AbortedByClientLogins(const std::string& password) {
        const int before = AbortedConnects(server);
        for (int login = 0; login < kOpens; ++login) {
            RunMariaDbClient(
                {server.Host(), server.Port(), server.AppUser(), password, server.Database()}, {},
                "SELECT 1");
        }
        return AbortedConnects(server) - before;
    }
};

// Nothing is abandoned when the login succeeds, and a refused login costs what the mariadb
// client's costs. Only a TLS that cannot be agreed on costs one failed handshake per open.
TEST_P(SessionCost, IsWhatTheMariaDbClientsConnectionCosts) {
    const CostCase& cost = GetParam();
    const int ours = AbortedByOurOpens(server.AppPassword(), false);
    const int oursRefused = AbortedByOurOpens("not-the-password", true);
    EXPECT_EQ(ours, cost.abortedPerOpen * kOpens) << "with the right password";
    EXPECT_EQ(oursRefused, cost.abortedPerRefusedOpen * kOpens) << "with a wrong password";
    if (cost.clientLogsIn) {
        EXPECT_EQ(ours, AbortedByClientLogins(server.AppPassword())) << "the client's, right";
        EXPECT_EQ(oursRefused, AbortedByClientLogins("not-the-password")) << "the client's, wrong";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SessionCost,
    testing::Values(CostCase{"WithoutTls", ServerKind::WithoutTls},
                    CostCase{"OfferingTls", ServerKind::OfferingTls},
                    CostCase{"OfferingOnlyTls10", ServerKind::OfferingOnlyTls10, 1, 2, false}),
    [](const testing::TestParamInfo<CostCase>& info) { return info.param.name; });

} // namespace
} // namespace testsupport
