// The stand-in's logins as MySQL 5.7, 8.0 and 8.4 would take them, driven by Debian's mariadb
// client: each case names the server played and the client's TLS and method, and checks how the
// client fared, what the stand-in recorded, and whether the password crossed in clear.

#include "tests/standin/server/MySqlStandIn.h"
#include "tests/support/MariaDbClient.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport::standin {
namespace {

const std::string kNative = "mysql_native_password";
const std::string kCachingSha2 = "caching_sha2_password";
const std::string kSha256 = "sha256_password";

// How the client treats TLS.
enum class ClientTls {
    // --skip-ssl: never asks for it.
    Skip,
    // --ssl-verify-server-cert against the test authority: TLS or nothing.
    Verified,
    // Debian's defaults: TLS when the server offers it, unverified, and plain TCP when not.
    Defaults,
};

std::vector<std::string> TlsOptions(ClientTls tls) {
    switch (tls) {
    case ClientTls::Skip:
        return {"--skip-ssl"};
    case ClientTls::Verified:
        return {"--ssl", "--ssl-verify-server-cert",
                "--ssl-ca=" + TestCertificates::Shared().Authority().string()};
    case ClientTls::Defaults:
        break;
    }
    return {};
}

struct LoginCase {
    std::string name{};
    MySqlStandInOptions server{};
    ClientTls tls = ClientTls::Skip;
    // The client's --default-auth; empty for its own choice (the greeting's method).
    std::string clientMethod{};
    // Another user or password than the account's.
    std::string user{};
    std::string password{};
    // A login of the account's own before the one checked, so that its password is cached.
    bool cachedBefore = false;

    LoginOutcome outcome = LoginOutcome::Accepted;
    std::string method{};
    CachingSha2Path cachingSha2 = CachingSha2Path::NotUsed;
    bool overTls = false;
    bool publicKeyRequested = false;
    // What the client prints when refused; "{user}" stands for the user's name.
    std::string errorText{};
    bool passwordInClear = false;
};

MySqlStandInOptions With(MySqlStandInOptions options, StandInTls tls, bool demanded = false) {
    options.tls = tls;
    options.requireSecureTransport = demanded;
    return options;
}

MySqlStandInOptions AccountUsing(MySqlStandInOptions options, std::string method) {
    options.accountMethod = std::move(method);
    return options;
}

MySqlStandInOptions GreetingNaming(MySqlStandInOptions options, std::string method) {
    options.greetingMethod = std::move(method);
    return options;
}

const std::string kAccessDenied =
    "Access denied for user '{user}'@'127.0.0.1' (using password: YES)";
const std::string kInsecure =
    "Connections using insecure transport are prohibited while --require_secure_transport=ON.";

std::vector<LoginCase> Cases() {
    using O = MySqlStandInOptions;
    const auto full = CachingSha2Path::Full;
    const auto fast = CachingSha2Path::Fast;
    return {
        {.name = "NativeWith57Greeting", .server = O::MySql57(), .method = kNative},
        {.name = "NativeWith57GreetingRefusesAWrongPassword",
         .server = O::MySql57(),
         .password = "wrong",
         .outcome = LoginOutcome::Refused,
         .method = kNative,
         .errorText = kAccessDenied},
        {.name = "NativeAccountOnMySql80IsSwitchedTo",
         .server = AccountUsing(O::MySql80(), kNative),
         .method = kNative},
        // The client's answer was made for the right method, but not with this greeting's data
        // (the client sends none): MySQL switches all the same.
        {.name = "NativeClientOfANativeAccountIsSwitchedFromACachingSha2Greeting",
         .server = AccountUsing(O::MySql80(), kNative),
         .clientMethod = kNative,
         .method = kNative},
        // MySQL 8.0 kept at mysql_native_password by default_authentication_plugin, with an
        // account made for caching_sha2_password.
        {.name = "CachingSha2AccountBehindANativeGreeting",
         .server = AccountUsing(GreetingNaming(O::MySql80(), kNative), kCachingSha2),
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true},
        {.name = "CachingSha2FullOverTls",
         .server = With(O::MySql80(), StandInTls::Offered),
         .tls = ClientTls::Verified,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .overTls = true},
        {.name = "CachingSha2FullOverPlainTcpWithRsa",
         .server = O::MySql80(),
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true},
        {.name = "CachingSha2FastOnceCached",
         .server = O::MySql80(),
         .cachedBefore = true,
         .method = kCachingSha2,
         .cachingSha2 = fast},
        {.name = "CachingSha2FastOverTlsOnceCached",
         .server = With(O::MySql80(), StandInTls::Offered),
         .tls = ClientTls::Verified,
         .cachedBefore = true,
         .method = kCachingSha2,
         .cachingSha2 = fast,
         .overTls = true},
        {.name = "CachingSha2RefusesAWrongPassword",
         .server = O::MySql80(),
         .password = "wrong",
         .outcome = LoginOutcome::Refused,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true,
         .errorText = kAccessDenied},
        {.name = "CachingSha2RefusesAWrongPasswordOfACachedAccountAfterTheFullLogin",
         .server = O::MySql80(),
         .password = "wrong",
         .cachedBefore = true,
         .outcome = LoginOutcome::Refused,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true,
         .errorText = kAccessDenied},
        {.name = "UnknownUserIsRefusedLikeAWrongPassword",
         .server = O::MySql80(),
         .user = "nobody",
         .outcome = LoginOutcome::Refused,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true,
         .errorText = kAccessDenied},
        {.name = "Sha256OverTls",
         .server = With(AccountUsing(O::MySql80(), kSha256), StandInTls::Offered),
         .tls = ClientTls::Verified,
         .method = kSha256,
         .overTls = true},
        {.name = "Sha256OverPlainTcpWithRsa",
         .server = AccountUsing(O::MySql80(), kSha256),
         .method = kSha256,
         .publicKeyRequested = true},
        {.name = "TlsDemandedRefusesAPlainClientOnceItsPasswordIsChecked",
         .server = With(O::MySql80(), StandInTls::Offered, true),
         .outcome = LoginOutcome::Refused,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true,
         .errorText = kInsecure},
        {.name = "TlsDemandedAcceptsATlsClient",
         .server = With(O::MySql80(), StandInTls::Offered, true),
         .tls = ClientTls::Verified,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .overTls = true},
        {.name = "MySql84RefusesANativeAccount",
         .server = AccountUsing(O::MySql84(), kNative),
         .outcome = LoginOutcome::Refused,
         .method = kNative,
         .errorText = "Plugin 'mysql_native_password' is not loaded"},
        {.name = "MySql84SwitchesANativeClientToCachingSha2",
         .server = O::MySql84(),
         .clientMethod = kNative,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true},
        {.name = "OnlyTls10FailsTheHandshakeOfACurrentClient",
         .server = With(O::MySql80(), StandInTls::OnlyTls10),
         .tls = ClientTls::Defaults,
         .outcome = LoginOutcome::TlsHandshakeFailed},
        {.name = "OnlyTls10DemandedFailsTheHandshakeOfAVerifyingClient",
         .server = With(O::MySql80(), StandInTls::OnlyTls10, true),
         .tls = ClientTls::Verified,
         .outcome = LoginOutcome::TlsHandshakeFailed},
        {.name = "OnlyTls10TakesAPlainClient",
         .server = With(O::MySql80(), StandInTls::OnlyTls10),
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true},
        {.name = "OnlyTls10DemandedRefusesAPlainClient",
         .server = With(O::MySql80(), StandInTls::OnlyTls10, true),
         .outcome = LoginOutcome::Refused,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .publicKeyRequested = true,
         .errorText = kInsecure},
        // The client asked for TLS (Debian's default) but the server has none: the library still
        // counts the connection as secure and sends the password itself, which MySQL refuses
        // over plain TCP. The stand-in must see it.
        {.name = "AClientThatWantedTlsSendsThePasswordInClearToAPlainServer",
         .server = O::MySql80(),
         .tls = ClientTls::Defaults,
         .outcome = LoginOutcome::Refused,
         .method = kCachingSha2,
         .cachingSha2 = full,
         .errorText = kAccessDenied,
         .passwordInClear = true},
    };
}

void PrintTo(const LoginCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Replaced(std::string text, const std::string& user) {
    const std::string mark = "{user}";
    if (const std::size_t at = text.find(mark); at != std::string::npos) {
        text.replace(at, mark.size(), user);
    }
    return text;
}

class StandInLogin : public testing::TestWithParam<LoginCase> {
protected:
    ClientRun Run(const std::string& user, const std::string& password) {
        const LoginCase& c = GetParam();
        std::vector<std::string> options = TlsOptions(c.tls);
        if (!c.clientMethod.empty()) {
            options.push_back("--default-auth=" + c.clientMethod);
        }
        return RunMariaDbClient({standIn.Host(), standIn.Port(), user, password, server.Database()},
                                options, "SELECT DATABASE(), CURRENT_USER()");
    }

    TestServer& server = TestServer::Shared();
    MySqlStandIn standIn{server, GetParam().server};
};

TEST_P(StandInLogin, EndsAsMySqlWould) {
    const LoginCase& c = GetParam();
    std::size_t logins = 0;
    if (c.cachedBefore) {
        ASSERT_EQ(Run(server.AppUser(), server.AppPassword()).status, 0);
        ++logins;
    }
    const std::string user = c.user.empty() ? server.AppUser() : c.user;
    const ClientRun run = Run(user, c.password.empty() ? server.AppPassword() : c.password);

    if (c.outcome == LoginOutcome::Accepted) {
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, server.Database() + "\t" + server.AppUser() + "@127.0.0.1\n");
    } else {
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.errors.find(Replaced(c.errorText, user)), std::string::npos) << run.errors;
    }

    const std::vector<LoginRecord> records = standIn.WaitForLogins(logins + 1);
    ASSERT_EQ(records.size(), logins + 1);
    const LoginRecord& login = records.back();
    EXPECT_EQ(login.outcome, c.outcome);
    EXPECT_EQ(login.method, c.method);
    EXPECT_EQ(login.cachingSha2, c.cachingSha2);
    EXPECT_EQ(login.overTls, c.overTls);
    EXPECT_EQ(login.publicKeyRequested, c.publicKeyRequested);
    if (c.outcome != LoginOutcome::TlsHandshakeFailed) {
        EXPECT_EQ(login.user, user);
        EXPECT_EQ(login.clientMethod,
                  c.clientMethod.empty() ? c.server.greetingMethod : c.clientMethod);
    }
    if (c.overTls) {
        EXPECT_TRUE(login.tlsVersion == "TLSv1.2" || login.tlsVersion == "TLSv1.3")
            << login.tlsVersion;
    }

    const std::vector<std::string> clear = standIn.BytesInClear();
    if (c.overTls) {
        // Only the SSLRequest: its header and 32 bytes.
        EXPECT_EQ(clear.at(login.session).size(), 4u + 32u);
    }
    const bool passwordSeen =
        std::any_of(clear.begin(), clear.end(), [&](const std::string& bytes) {
            return bytes.find(server.AppPassword()) != std::string::npos;
        });
    EXPECT_EQ(passwordSeen, c.passwordInClear);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandInLogin, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<LoginCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace testsupport::standin
