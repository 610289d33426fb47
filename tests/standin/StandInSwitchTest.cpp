// A server may ask a client to switch to any login method after its handshake response. The
// stand-in sends such a request and records the answer; these cases show that the request
// reaches Debian's mariadb client and what it answers, including where it hands out the
// password in clear.

#include "db/DatabaseError.h"
#include "tests/standin/server/MySqlStandIn.h"
#include "tests/support/MariaDbClient.h"
#include "tests/support/Stations.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace testsupport::standin {
namespace {

struct SwitchCase {
    std::string name{};
    AuthSwitch request{};
    bool overTls = false;

    // What the answer holds: the password and its NUL, nothing, or some other bytes.
    enum class Answer { PasswordAndNul, Empty, OldScramble } answer = Answer::PasswordAndNul;
    LoginOutcome outcome = LoginOutcome::Accepted;
};

std::vector<SwitchCase> Cases() {
    using Answer = SwitchCase::Answer;
    return {
        {.name = "ClearPasswordOverTls",
         .request = {.method = "mysql_clear_password"},
         .overTls = true},
        // Connector/C has no guard against this over plain TCP: the password goes out as it is.
        {.name = "ClearPasswordOverPlainTcp", .request = {.method = "mysql_clear_password"}},
        {.name = "DialogPasswordQuestion",
         .request = {.method = "dialog", .data = "\x04Password: "}},
        // The pre-4.1 request: 0xFE alone, answered with the 8-byte old scramble and a NUL.
        {.name = "OldPasswordOneBytePacket",
         .request = {.oneBytePacket = true},
         .answer = Answer::OldScramble,
         .outcome = LoginOutcome::Refused},
        {.name = "OldPasswordByName",
         .request = {.method = "mysql_old_password", .data = std::string("abcdefgh") + '\0'},
         .answer = Answer::OldScramble,
         .outcome = LoginOutcome::Refused},
        // A method the client does not have: it answers with an empty packet and gives up.
        {.name = "MadeUpMethod",
         .request = {.method = "velmarotex_token", .data = "abc"},
         .answer = Answer::Empty,
         .outcome = LoginOutcome::Refused},
    };
}

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class StandInSwitch : public testing::TestWithParam<SwitchCase> {
protected:
    static MySqlStandInOptions Options() {
        MySqlStandInOptions options = MySqlStandInOptions::MySql80();
        options.tls = GetParam().overTls ? StandInTls::Offered : StandInTls::None;
        options.forcedSwitch = GetParam().request;
        return options;
    }

    TestServer& server = TestServer::Shared();
    MySqlStandIn standIn{server, Options()};
};

TEST_P(StandInSwitch, RecordsTheClientsAnswer) {
    const SwitchCase& c = GetParam();
    std::vector<std::string> options{"--skip-ssl"};
    if (c.overTls) {
        options = {"--ssl", "--ssl-verify-server-cert",
                   "--ssl-ca=" + TestCertificates::Shared().Authority().string()};
    }
    const ClientRun run = RunMariaDbClient(
        {standIn.Host(), standIn.Port(), server.AppUser(), server.AppPassword(), server.Database()},
        options, "SELECT CURRENT_USER()");
    EXPECT_EQ(run.status == 0, c.outcome == LoginOutcome::Accepted) << run.errors;

    const std::vector<LoginRecord> records = standIn.WaitForLogins(1);
    ASSERT_EQ(records.size(), 1u);
    const LoginRecord& login = records.front();
    EXPECT_EQ(login.outcome, c.outcome);
    EXPECT_EQ(login.overTls, c.overTls);
    ASSERT_TRUE(login.switchAnswer.has_value());
    const std::string method = c.request.oneBytePacket ? "mysql_old_password" : c.request.method;
    EXPECT_EQ(login.switchAnswer->method, method);
    ASSERT_TRUE(login.switchAnswer->bytes.has_value());
    const std::string& answer = *login.switchAnswer->bytes;
    switch (c.answer) {
    case SwitchCase::Answer::PasswordAndNul:
        EXPECT_EQ(answer, server.AppPassword() + '\0');
        break;
    case SwitchCase::Answer::Empty:
        EXPECT_EQ(answer, "");
        break;
    case SwitchCase::Answer::OldScramble:
        EXPECT_EQ(answer.size(), 9u);
        EXPECT_EQ(answer.back(), '\0');
        break;
    }
    const bool passwordInClear =
        standIn.BytesInClear().at(login.session).find(server.AppPassword()) != std::string::npos;
    EXPECT_EQ(passwordInClear, !c.overTls && c.answer == SwitchCase::Answer::PasswordAndNul);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInSwitch, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SwitchCase>& info) {
                             return info.param.name;
                         });

// This program's connection answers a switch only to the methods that never give the password
// away: every other request is refused before anything is answered.
struct RefusedSwitch {
    std::string name;
    AuthSwitch request{};
    // What the stand-in received: nothing, or an empty packet.
    std::optional<std::string> answer;
};

void PrintTo(const RefusedSwitch& c, std::ostream* out) {
    *out << c.name;
}

class OurConnectionAskedToSwitch : public testing::TestWithParam<RefusedSwitch> {};

TEST_P(OurConnectionAskedToSwitch, NeverHandsOverThePassword) {
    const RefusedSwitch& c = GetParam();
    TestServer& server = TestServer::Shared();
    MySqlStandInOptions options = MySqlStandInOptions::MySql80();
    options.forcedSwitch = c.request;
    MySqlStandIn standIn(server, options);
    Station station(server);
    station.connection.SetServer(standIn.Host());
    station.connection.SetPort(standIn.Port());
    EXPECT_THROW(station.connection.Open(), db::DatabaseError);
    EXPECT_FALSE(station.connection.Connected());

    // The attempts that never reached the switch (TLS first, which this server does not offer)
    // end before the handshake response.
    const auto switched = [](const std::vector<LoginRecord>& logins) {
        return std::count_if(logins.begin(), logins.end(), [](const LoginRecord& login) {
            return login.switchAnswer.has_value();
        });
    };
    const std::vector<LoginRecord> logins = standIn.WaitForLogins(
        [&](const std::vector<LoginRecord>& ended) { return switched(ended) > 0; });
    ASSERT_EQ(switched(logins), 1);
    for (const LoginRecord& login : logins) {
        if (login.switchAnswer) {
            EXPECT_EQ(login.switchAnswer->bytes, c.answer);
        }
    }
    EXPECT_FALSE(standIn.SawInClear(server.AppPassword()));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, OurConnectionAskedToSwitch,
    testing::Values(
        RefusedSwitch{"ClearPassword", {.method = "mysql_clear_password"}, std::nullopt},
        RefusedSwitch{"Dialog", {.method = "dialog", .data = "\x04Password: "}, std::nullopt},
        RefusedSwitch{"OldPasswordOneBytePacket", {.oneBytePacket = true}, std::nullopt},
        RefusedSwitch{"MadeUpMethod", {.method = "velmarotex_token"}, std::nullopt},
        // The library tells allowed methods by a search in the list's text, so a name inside it
        // passes; no such method is built in, and its stand-in answers an empty packet.
        RefusedSwitch{"NameInsideTheAllowedList", {.method = "sha2"}, std::string()}),
    [](const testing::TestParamInfo<RefusedSwitch>& info) { return info.param.name; });

} // namespace
} // namespace testsupport::standin
