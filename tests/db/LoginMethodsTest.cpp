// The program answers a server only with the login methods that never give the password away,
// and tells the operator in plain words when a server asks for another.

#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "tests/support/Accounts.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using testsupport::Account;
using testsupport::Station;
using testsupport::TestServer;

constexpr const char* kRefusedMethod =
    "O servidor pediu um método de autenticação que este programa não usa. Por segurança, a "
    "senha só é enviada pelos métodos mysql_native_password, caching_sha2_password, "
    "sha256_password e client_ed25519.";

TEST(LoginMethods, Ed25519LogsIn) {
    TestServer& server = TestServer::Shared();
    const Account account(server, "ed25519", "ed25519 USING PASSWORD('{password}')");
    Station station(server, account.User(), account.Password());
    EXPECT_EQ(testsupport::SelectOne(station.connection), 1);
}

// MariaDB's PAM login asks its questions through the dialog method, which would hand the
// password over as typed.
TEST(LoginMethods, ADialogLoginIsRefusedInPlainWords) {
    TestServer& server = TestServer::Shared();
    const Account account(server, "pam", "pam");
    Station station(server, account.User(), account.Password());
    try {
        station.connection.Open();
        FAIL() << "logged in through the dialog method";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Code(), 5010u);
        EXPECT_STREQ(error.what(), kRefusedMethod);
    }
    EXPECT_FALSE(station.connection.Connected());
}

} // namespace
} // namespace db
