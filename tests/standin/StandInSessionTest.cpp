// Sessions through the stand-in once the login is done: this program's own connection logs in
// as it would to MySQL 5.7, 8.0 and 8.4, with and without TLS, the statements run on the backend
// MariaDB, large messages cross whole, two stations work at once, and destroying the stand-in
// ends them.

#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "tests/standin/server/MySqlStandIn.h"
#include "tests/support/MariaDbClient.h"
#include "tests/support/Stations.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport::standin {
namespace {

// The value of one statement's first column, run on the station's connection.
std::string Value(Station& station, const std::string& statement) {
    station.query.SetSQL(statement);
    station.query.Open();
    const std::string value =
        station.query.FieldAsText(station.query.Fields().front()).value_or("");
    station.query.Close();
    return value;
}

// A station of this program that logs in to the stand-in as the application user.
struct StandInStation : Station {
    StandInStation(const TestServer& server, const MySqlStandIn& standIn) : Station(server) {
        connection.SetServer(standIn.Host());
        connection.SetPort(standIn.Port());
    }
};

struct ServerPlayed {
    std::string name;
    MySqlStandInOptions options;
    std::string method;
    // Whether the accepted login is over TLS: the program takes the TLS a server offers, even
    // unverified, and goes without when it cannot be agreed on.
    bool overTls = false;
};

void PrintTo(const ServerPlayed& played, std::ostream* out) {
    *out << played.name;
}

MySqlStandInOptions Offering(MySqlStandInOptions options, StandInTls tls) {
    options.tls = tls;
    return options;
}

MySqlStandInOptions DemandingTls(MySqlStandInOptions options) {
    options.tls = StandInTls::Offered;
    options.requireSecureTransport = true;
    return options;
}

// The greeting names the server's default method, and the server switches the client to the
// account's own.
MySqlStandInOptions WithSha256Account(MySqlStandInOptions options) {
    options.accountMethod = "sha256_password";
    return options;
}

// A server whose default method is sha256_password: the client's first answer, in its handshake
// response, is already the method's.
MySqlStandInOptions WithSha256Default(MySqlStandInOptions options) {
    options.greetingMethod = "sha256_password";
    options.accountMethod = "sha256_password";
    return options;
}

class OurConnectionThroughTheStandIn : public testing::TestWithParam<ServerPlayed> {
protected:
    TestServer& server = TestServer::Shared();
    MySqlStandIn standIn{server, GetParam().options};
};

// caching_sha2_password takes the full login the first time and the cache after it, until the
// cache is forgotten. A session is accepted, and its record made, before its first statement
// can run.
TEST_P(OurConnectionThroughTheStandIn, LogsInFullThenFastAndRunsItsStatementsOnTheBackend) {
    const ServerPlayed& played = GetParam();
    const bool cachingSha2 = played.method == "caching_sha2_password";
    const std::vector<CachingSha2Path> expected =
        cachingSha2
            ? std::vector{CachingSha2Path::Full, CachingSha2Path::Fast, CachingSha2Path::Full}
            : std::vector(3, CachingSha2Path::NotUsed);
    for (std::size_t login = 0; login < expected.size(); ++login) {
        if (login == 2) {
            standIn.ForgetCachedLogins();
        }
        StandInStation station(server, standIn);
        EXPECT_EQ(Value(station, "SELECT CURRENT_USER()"), server.AppUser() + "@127.0.0.1");
        EXPECT_EQ(Value(station, "SELECT DATABASE()"), server.Database());
        const std::vector<LoginRecord> accepted = standIn.AcceptedLogins();
        ASSERT_EQ(accepted.size(), login + 1);
        EXPECT_EQ(accepted.back().method, played.method);
        EXPECT_EQ(accepted.back().cachingSha2, expected[login]) << "login " << login;
        EXPECT_EQ(accepted.back().overTls, played.overTls);
        // Over plain TCP the SHA-2 methods encrypt the password with the server's key:
        // sha256_password at every login, caching_sha2_password at its full one.
        const bool sendsThePassword = played.method == "sha256_password" ||
                                      (cachingSha2 && expected[login] == CachingSha2Path::Full);
        EXPECT_EQ(accepted.back().publicKeyRequested, sendsThePassword && !played.overTls);
    }
    EXPECT_FALSE(standIn.SawInClear(server.AppPassword()));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, OurConnectionThroughTheStandIn,
    testing::Values(
        ServerPlayed{"MySql57", MySqlStandInOptions::MySql57(), "mysql_native_password"},
        ServerPlayed{"MySql80", MySqlStandInOptions::MySql80(), "caching_sha2_password"},
        ServerPlayed{"MySql84", MySqlStandInOptions::MySql84(), "caching_sha2_password"},
        ServerPlayed{"MySql80WithTls",
                     Offering(MySqlStandInOptions::MySql80(), StandInTls::Offered),
                     "caching_sha2_password", true},
        ServerPlayed{"MySql80WithOnlyTls10",
                     Offering(MySqlStandInOptions::MySql80(), StandInTls::OnlyTls10),
                     "caching_sha2_password"},
        ServerPlayed{"MySql80DemandingTls", DemandingTls(MySqlStandInOptions::MySql80()),
                     "caching_sha2_password", true},
        ServerPlayed{"MySql84DemandingTls", DemandingTls(MySqlStandInOptions::MySql84()),
                     "caching_sha2_password", true},
        ServerPlayed{"MySql80Sha256", WithSha256Account(MySqlStandInOptions::MySql80()),
                     "sha256_password"},
        ServerPlayed{
            "MySql80Sha256WithTls",
            Offering(WithSha256Account(MySqlStandInOptions::MySql80()), StandInTls::Offered),
            "sha256_password", true},
        ServerPlayed{"MySql80Sha256Default", WithSha256Default(MySqlStandInOptions::MySql80()),
                     "sha256_password"},
        ServerPlayed{
            "MySql80Sha256DefaultWithTls",
            Offering(WithSha256Default(MySqlStandInOptions::MySql80()), StandInTls::Offered),
            "sha256_password", true}),
    [](const testing::TestParamInfo<ServerPlayed>& info) { return info.param.name; });

struct ConnectionsOfOneOpen {
    std::string name;
    MySqlStandInOptions options;
    // How each connection that one open made ended, in order.
    std::vector<LoginOutcome> outcomes;
};

void PrintTo(const ConnectionsOfOneOpen& open, std::ostream* out) {
    *out << open.name;
}

class OneOpen : public testing::TestWithParam<ConnectionsOfOneOpen> {};

// An open costs the server one connection, as any client's does: the TLS a greeting offers is
// taken on that connection, and none is made just to find out. Only a TLS handshake that fails
// is followed by a connection without TLS.
TEST_P(OneOpen, MakesOneConnectionUnlessTheTlsHandshakeFails) {
    TestServer& server = TestServer::Shared();
    const MySqlStandIn standIn(server, GetParam().options);
    StandInStation station(server, standIn);
    EXPECT_EQ(SelectOne(station.connection), 1);
    const std::vector<LoginOutcome>& expected = GetParam().outcomes;
    const std::vector<LoginRecord> logins = standIn.WaitForLogins(expected.size());
    std::vector<LoginOutcome> outcomes;
    for (const LoginRecord& login : logins) {
        outcomes.push_back(login.outcome);
    }
    EXPECT_EQ(outcomes, expected);
    // Nothing more arrives once the open is done.
    EXPECT_EQ(standIn.WaitForLogins(expected.size() + 1, std::chrono::milliseconds(300)).size(),
              expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, OneOpen,
    testing::Values(
        ConnectionsOfOneOpen{
            "WithoutTls", MySqlStandInOptions::MySql80(), {LoginOutcome::Accepted}},
        ConnectionsOfOneOpen{"WithTls",
                             Offering(MySqlStandInOptions::MySql80(), StandInTls::Offered),
                             {LoginOutcome::Accepted}},
        ConnectionsOfOneOpen{
            "DemandingTls", DemandingTls(MySqlStandInOptions::MySql84()), {LoginOutcome::Accepted}},
        ConnectionsOfOneOpen{"WithOnlyTls10",
                             Offering(MySqlStandInOptions::MySql80(), StandInTls::OnlyTls10),
                             {LoginOutcome::TlsHandshakeFailed, LoginOutcome::Accepted}}),
    [](const testing::TestParamInfo<ConnectionsOfOneOpen>& info) { return info.param.name; });

// Each connection goes by its own greeting. One that offers no TLS, after an earlier one did
// (nodes behind one address that differ, a server restarted with TLS off), gets MySQL 8's full
// login with the password encrypted by the server's key, never as it stands.
TEST(StandInSessions, AGreetingWithoutTlsAfterOneWithItGetsThePasswordEncrypted) {
    TestServer& server = TestServer::Shared();
    MySqlStandInOptions options = Offering(MySqlStandInOptions::MySql80(), StandInTls::Offered);
    options.tlsOnFirstConnectionOnly = true;
    MySqlStandIn standIn(server, options);
    for (int open = 0; open < 2; ++open) {
        // Each a full login, as after a server restart.
        standIn.ForgetCachedLogins();
        StandInStation station(server, standIn);
        EXPECT_EQ(SelectOne(station.connection), 1);
    }
    const std::vector<LoginRecord> logins = standIn.WaitForLogins(2);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].outcome, LoginOutcome::Accepted);
    EXPECT_TRUE(logins[0].overTls);
    EXPECT_EQ(logins[1].outcome, LoginOutcome::Accepted);
    EXPECT_FALSE(logins[1].overTls);
    EXPECT_EQ(logins[1].cachingSha2, CachingSha2Path::Full);
    EXPECT_TRUE(logins[1].publicKeyRequested);
    EXPECT_FALSE(standIn.SawInClear(server.AppPassword()));
}

// A server that greets late is waited for once, on the one connection of the open.
TEST(StandInSessions, ALateGreetingIsWaitedForOnce) {
    TestServer& server = TestServer::Shared();
    MySqlStandInOptions options = Offering(MySqlStandInOptions::MySql80(), StandInTls::Offered);
    options.greetingDelay = std::chrono::seconds(3);
    const MySqlStandIn standIn(server, options);
    StandInStation station(server, standIn);
    EXPECT_EQ(SelectOne(station.connection), 1);
    const std::vector<LoginRecord> logins = standIn.Logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].outcome, LoginOutcome::Accepted);
    EXPECT_TRUE(logins[0].overTls);
}

TEST(StandInSessions, TwoStationsAtOnceEachKeepTheirOwnBackendSession) {
    TestServer& server = TestServer::Shared();
    MySqlStandIn standIn(server);
    StandInStation first(server, standIn);
    StandInStation second(server, standIn);
    Value(first, "SELECT @station := 'first'");
    Value(second, "SELECT @station := 'second'");
    EXPECT_EQ(Value(first, "SELECT @station"), "first");
    EXPECT_EQ(Value(second, "SELECT @station"), "second");

    const std::string firstId = Value(first, "SELECT CONNECTION_ID()");
    const std::string secondId = Value(second, "SELECT CONNECTION_ID()");
    EXPECT_NE(firstId, secondId);
    const std::vector<std::string> sessions = SessionsOf(server, server.AppUser());
    EXPECT_NE(std::find(sessions.begin(), sessions.end(), firstId), sessions.end());
    EXPECT_NE(std::find(sessions.begin(), sessions.end(), secondId), sessions.end());
}

TEST(StandInSessions, DestroyingTheStandInEndsItsSessions) {
    TestServer& server = TestServer::Shared();
    auto standIn = std::make_unique<MySqlStandIn>(server);
    StandInStation station(server, *standIn);
    EXPECT_EQ(SelectOne(station.connection), 1);
    standIn.reset();
    try {
        SelectOne(station.connection);
        ADD_FAILURE() << "the session outlived the stand-in";
    } catch (const db::DatabaseError& error) {
        EXPECT_TRUE(error.ConnectionLost()) << error.what();
    }
}

// A statement and results far larger than one read, one TLS record or one relay buffer.
class LargeMessages : public testing::TestWithParam<bool> {};

TEST_P(LargeMessages, CrossTheRelayWholeBothWays) {
    const bool overTls = GetParam();
    TestServer& server = TestServer::Shared();
    MySqlStandInOptions options;
    options.tls = overTls ? StandInTls::Offered : StandInTls::None;
    MySqlStandIn standIn(server, options);
    const std::vector<std::string> tls =
        overTls ? std::vector<std::string>{"--ssl", "--ssl-verify-server-cert",
                                           "--ssl-ca=" +
                                               TestCertificates::Shared().Authority().string()}
                : std::vector<std::string>{"--skip-ssl"};
    const ClientRun run = RunMariaDbClient(
        {standIn.Host(), standIn.Port(), server.AppUser(), server.AppPassword(), server.Database()},
        tls,
        "SELECT MD5('" + std::string(3000000, 'y') +
            "'), REPEAT('x', 3000000), seq FROM seq_1_to_3");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string line =
        "67a78c7113fb2ec7a6e783e39c4270ca\t" + std::string(3000000, 'x') + "\t";
    EXPECT_EQ(run.output, line + "1\n" + line + "2\n" + line + "3\n");
    EXPECT_EQ(standIn.WaitForLogins(1).at(0).overTls, overTls);
}

INSTANTIATE_TEST_SUITE_P(Transports, LargeMessages, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "OverTls" : "OverPlainTcp";
                         });

} // namespace
} // namespace testsupport::standin
