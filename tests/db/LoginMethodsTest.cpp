// The program answers a server only with the login methods that never give the password away,
// and tells the operator in plain words why a login failed where the client library's own words
// would send them looking in the wrong place.

#include "db/LoginMethods.h"
#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "tests/standin/server/MySqlStandIn.h"
#include "tests/support/Accounts.h"
#include "tests/support/Stations.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace db {
namespace {

using testsupport::Account;
using testsupport::Station;
using testsupport::TestServer;
using testsupport::standin::MySqlStandIn;
using testsupport::standin::MySqlStandInOptions;

const std::string kRefusedMethod = text::RefusedLoginMethod(kAllowedLoginMethods);
const std::string kLoginNotCompleted(text::kLoginNotCompleted);

// The error that opening the station's connection raises.
DatabaseError OpeningError(Station& station) {
    try {
        station.connection.Open();
    } catch (const DatabaseError& error) {
        return error;
    }
    throw std::runtime_error("the login was accepted");
}

TEST(LoginMethods, Ed25519LogsIn) {
    TestServer& server = TestServer::Shared();
    const Account account(server, "ed25519", "ed25519 USING PASSWORD('{password}')");
    Station station(server, account.User(), account.Password());
    EXPECT_EQ(testsupport::SelectOne(station.connection), 1);
}

// MariaDB's PAM login asks its questions through the dialog method, which would hand the
// password over as typed.
TEST(LoginMethods, ADialogLoginOfMariaDbIsRefusedInPlainWords) {
    TestServer& server = TestServer::Shared();
    const Account account(server, "pam", "pam", testsupport::kPamInProcess);
    Station station(server, account.User(), account.Password());
    const DatabaseError error = OpeningError(station);
    EXPECT_EQ(error.Code(), 5010u);
    EXPECT_EQ(error.what(), kRefusedMethod);
    EXPECT_FALSE(station.connection.Connected());
}

struct FailedLogin {
    const char* name;
    MySqlStandInOptions server;
    unsigned code;
    // The whole message, or how it starts when `whole` is false.
    std::string message;
    bool whole = true;
};

void PrintTo(const FailedLogin& login, std::ostream* out) {
    *out << login.name;
}

MySqlStandInOptions SwitchingTo(std::string method) {
    MySqlStandInOptions options = MySqlStandInOptions::MySql80();
    options.forcedSwitch = testsupport::standin::AuthSwitch{.method = std::move(method)};
    return options;
}

MySqlStandInOptions DemandingTlsOf10Alone() {
    MySqlStandInOptions options = MySqlStandInOptions::MySql80();
    options.tls = testsupport::standin::StandInTls::OnlyTls10;
    options.requireSecureTransport = true;
    return options;
}

MySqlStandInOptions HandingOverAKeyThatIsNoKey() {
    MySqlStandInOptions options = MySqlStandInOptions::MySql80();
    options.publicKeyReplacement =
        "-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n";
    return options;
}

class FailedLoginMessage : public testing::TestWithParam<FailedLogin> {};

TEST_P(FailedLoginMessage, SaysWhatFailed) {
    TestServer& server = TestServer::Shared();
    const MySqlStandIn standIn(server, GetParam().server);
    Station station(server);
    station.connection.SetServer(standIn.Host());
    station.connection.SetPort(standIn.Port());
    const DatabaseError error = OpeningError(station);
    EXPECT_EQ(error.Code(), GetParam().code) << error.what();
    if (GetParam().whole) {
        EXPECT_EQ(error.what(), GetParam().message);
    } else {
        EXPECT_TRUE(std::string(error.what()).starts_with(GetParam().message)) << error.what();
    }
    EXPECT_EQ(std::string(error.what()).find(server.AppPassword()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FailedLoginMessage,
    testing::Values(FailedLogin{"AskingForTheClearPassword", SwitchingTo("mysql_clear_password"),
                                5010, kRefusedMethod},
                    FailedLogin{"AskingForAMethodNotBuiltIn", SwitchingTo("velmarotex_token"), 5010,
                                kRefusedMethod},
                    // The TLS that it offers cannot be agreed on, and the session it demands is
                    // refused: the operator learns both.
                    FailedLogin{"DemandingTlsOfAnOldVersion", DemandingTlsOf10Alone(), 3159,
                                "Connections using insecure transport are prohibited while "
                                "--require_secure_transport=ON. " +
                                    text::TlsNotEstablished(""),
                                false},
                    // The library gives up inside the login method and says only "Unknown error".
                    FailedLogin{"HandingOverAnRsaKeyThatIsNoKey", HandingOverAKeyThatIsNoKey(),
                                2000, kLoginNotCompleted}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace db
