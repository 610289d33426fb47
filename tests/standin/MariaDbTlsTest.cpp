// The throwaway MariaDB started with TLS on the test certificate, offered or demanded, as the
// real server for the TLS cases: a verifying TLS client gets a cipher, a plain one is taken only
// when TLS is not demanded. MariaDB refuses it as a wrong password, not with MySQL's error 3159;
// the same password is taken over TLS.

#include "tests/support/MariaDbClient.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

namespace testsupport::standin {
namespace {

TestServer& TlsServer(bool demanded) {
    return TestServer::SharedWithTls(demanded);
}

struct TlsCase {
    std::string name;
    bool demanded = false;
    bool clientUsesTls = false;
    bool accepted = true;
};

void PrintTo(const TlsCase& c, std::ostream* out) {
    *out << c.name;
}

class MariaDbWithTls : public testing::TestWithParam<TlsCase> {};

TEST_P(MariaDbWithTls, TakesTheClientsThatItShould) {
    const TlsCase& c = GetParam();
    TestServer& server = TlsServer(c.demanded);
    const std::vector<std::string> tls =
        c.clientUsesTls
            ? std::vector<std::string>{"--ssl", "--ssl-verify-server-cert",
                                       "--ssl-ca=" +
                                           TestCertificates::Shared().Authority().string()}
            : std::vector<std::string>{"--skip-ssl"};
    const ClientRun run = RunMariaDbClient(
        {server.Host(), server.Port(), server.AppUser(), server.AppPassword(), server.Database()},
        tls, "SHOW SESSION STATUS LIKE 'Ssl_cipher'");
    if (!c.accepted) {
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.errors.find("ERROR 1045 (28000): Access denied for user '" +
                                  server.AppUser() + "'@'127.0.0.1' (using password: YES)"),
                  std::string::npos)
            << run.errors;
        return;
    }
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string prefix = "Ssl_cipher\t";
    ASSERT_TRUE(run.output.starts_with(prefix)) << run.output;
    const std::string cipher =
        run.output.substr(prefix.size(), run.output.size() - prefix.size() - 1);
    EXPECT_EQ(!cipher.empty(), c.clientUsesTls) << cipher;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MariaDbWithTls,
    testing::Values(TlsCase{"OfferedTakesATlsClient", false, true, true},
                    TlsCase{"OfferedTakesAPlainClient", false, false, true},
                    TlsCase{"DemandedTakesATlsClient", true, true, true},
                    TlsCase{"DemandedRefusesAPlainClient", true, false, false}),
    [](const testing::TestParamInfo<TlsCase>& info) { return info.param.name; });

// The harness's own session takes the TLS offered, as the program does, so it works also where
// TLS is demanded; the server variable says which server demands it.
TEST(MariaDbWithTlsHarness, LogsInOverTlsWhereverItIsOffered) {
    for (const bool demanded : {false, true}) {
        TestServer& server = TlsServer(demanded);
        EXPECT_EQ(server.Scalar("SELECT @@GLOBAL.require_secure_transport"), demanded ? "1" : "0");
        EXPECT_NE(server
                      .Scalar("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                              "WHERE VARIABLE_NAME = 'Ssl_cipher'")
                      .value_or(""),
                  "");
    }
}

} // namespace
} // namespace testsupport::standin
