// A server blocks a client address after max_connect_errors handshake errors from it (1129 "Host
// ... is blocked because of many connection errors"), which shuts out every client of that
// machine, Velmarotex included, until someone runs FLUSH HOSTS. A connection that leaves before
// its login counts as such an error; a refused login does not. Servers keep that count only for
// addresses they resolve and not for loopback, so the server runs on a host of its own here,
// with the station's name in its hosts file.

#include "db/DatabaseError.h"
#include "registration/RegisterAccreditor.h"
#include "tests/support/HostTables.h"
#include "tests/support/Listeners.h"
#include "tests/support/RegistrationPrinters.h"
#include "tests/support/Stations.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TwoHostNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace registration {
namespace {

using testsupport::Station;
using testsupport::TestServer;
using testsupport::TwoHostNetwork;

constexpr int kMaxConnectErrors = 3;

// A client that connects and leaves before its login, waiting until the server has closed its
// side too, by when it has counted the handshake error.
void LeaveWithoutAWord(const TestServer& server) {
    const int socket = testsupport::ConnectTo(server.Host(), server.Port());
    ASSERT_GE(socket, 0);
    // Bounded, should the server not close.
    const timeval patience{10, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    shutdown(socket, SHUT_WR);
    char ignored[256];
    while (read(socket, ignored, sizeof ignored) > 0) {
    }
    close(socket);
}

// A server on a host of its own, when this machine can make one.
class StationOnAnotherHost : public testing::Test {
protected:
    void SetUp() override {
        try {
            network = std::make_unique<TwoHostNetwork>();
        } catch (const testsupport::NetworkUnavailable& reason) {
            GTEST_SKIP() << reason.what();
        }
    }

    std::unique_ptr<TwoHostNetwork> network;
};

// Five starts with a wrong password, each refused with the server's own words; then the right
// password logs in and registers.
TEST_F(StationOnAnotherHost, IsNeverBlockedByRefusedLogins) {
    TestServer server(testsupport::ServerOnTheServerHost(*network, kMaxConnectErrors));
    testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
    for (int start = 0; start < kMaxConnectErrors + 2; ++start) {
        Station station(server, server.AppUser(), "not-the-password");
        try {
            station.connection.Open();
            ADD_FAILURE() << "start " << start << " logged in with a wrong password";
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.Code(), 1045u) << "start " << start << ": " << error.what();
        }
    }
    Station station(server);
    EXPECT_EQ(RegisterAccreditor(station.query),
              (RegistrationOutcome{RegistrationOutcome::Kind::Created, 8}));
}

// Once the address is blocked (here by connections that leave without a word), the station reads
// the server's own code and words, not a wrapper of the library's that hides them, although it
// asks for TLS and the server offers it.
TEST_F(StationOnAnotherHost, ReadsABlockInTheServersOwnWords) {
    TestServer server(testsupport::ServerOnTheServerHost(
        *network, kMaxConnectErrors,
        testsupport::TlsServerOptions(testsupport::TestCertificates::Shared())));
    for (int silent = 0; silent < kMaxConnectErrors; ++silent) {
        LeaveWithoutAWord(server);
    }
    Station station(server);
    try {
        station.connection.Open();
        ADD_FAILURE() << "a blocked station logged in";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.Code(), 1129u) << error.what();
        EXPECT_EQ(std::string(error.what()),
                  "Host '" + network->StationAddress() +
                      "' is blocked because of many connection errors; unblock with "
                      "'mariadb-admin flush-hosts'");
    }
}

} // namespace
} // namespace registration
