// The connection goes to the host and port it was given, over TCP, and nowhere else: no default
// of the client library, no environment variable, no port number taken modulo 65536.

#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "tests/support/Listeners.h"
#include "tests/support/Stations.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace db {
namespace {

using testsupport::TestServer;

// The client library reads these once, when it makes its first handle, so they are set before
// any test runs. Each points somewhere no server of this run is.
const bool kEnvironmentSet = [] {
    const std::string missingSocket =
        (std::filesystem::temp_directory_path() / "crd-no-such-server.sock").string();
    setenv("MYSQL_UNIX_PORT", missingSocket.c_str(), 1);
    setenv("MARIADB_UNIX_PORT", missingSocket.c_str(), 1);
    setenv("MYSQL_HOST", "127.0.0.2", 1);
    setenv("MYSQL_TCP_PORT", "1", 1);
    return true;
}();

class ConnectionTarget : public testing::Test {
protected:
    void ConnectTo(const std::string& host, int32_t port) {
        connection.SetServer(host);
        connection.SetPort(port);
        connection.Open();
    }

    std::optional<std::string> ServerPort() {
        station.query.SetSQL("SELECT @@port AS port");
        station.query.Open();
        return station.query.FieldAsText("port");
    }

    TestServer& server = TestServer::Shared();
    testsupport::Station station{server};
    TMyConnection& connection = station.connection;
};

struct ReachCase {
    const char* name;
    const char* host;
};

void PrintTo(const ReachCase& reach, std::ostream* out) {
    *out << "'" << reach.host << "'";
}

class ConnectionTargetReaches : public ConnectionTarget,
                                public testing::WithParamInterface<ReachCase> {};

TEST_P(ConnectionTargetReaches, TheServerOnThatPortOverTcp) {
    ASSERT_TRUE(kEnvironmentSet);
    // Both reach the server by the name "localhost".
    ASSERT_TRUE(testsupport::LocalhostResolves()) << testsupport::kLocalhostDoesNotResolve;
    ConnectTo(GetParam().host, server.Port());
    EXPECT_EQ(ServerPort(), std::to_string(server.Port()));
}

// On Linux the client library takes "localhost", and a missing host, for its Unix socket.
INSTANTIATE_TEST_SUITE_P(Hosts, ConnectionTargetReaches,
                         testing::Values(ReachCase{"Localhost", "localhost"},
                                         ReachCase{"NoHost", ""}),
                         [](const auto& info) { return info.param.name; });

struct RefusedCase {
    const char* name;
    const char* host;
    // The test server's own port when not given.
    std::optional<int32_t> port;
    std::string message;
};

void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << "'" << refused.host << "' port "
         << (refused.port ? std::to_string(*refused.port) : "of the server");
}

class ConnectionTargetRefuses : public ConnectionTarget,
                                public testing::WithParamInterface<RefusedCase> {
protected:
    // Every connection the server has taken, refused ones included.
    long long ConnectionsTaken() { return testsupport::GlobalStatus(server, "Connections"); }

    // Tries the target and expects the layer's own message, with nothing reaching the server.
    void ExpectRefused(const std::string& host, int32_t port, const std::string& message) {
        const auto connectionsBefore = ConnectionsTaken();
        try {
            ConnectTo(host, port);
            FAIL() << "connected to " << host << ":" << port;
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.what(), message);
            EXPECT_FALSE(error.ConnectionLost());
        }
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(ConnectionsTaken(), connectionsBefore);
    }
};

TEST_P(ConnectionTargetRefuses, WithItsOwnMessageAndConnectsNowhere) {
    ExpectRefused(GetParam().host, GetParam().port.value_or(server.Port()), GetParam().message);
}

// A host list makes the client library try each in turn; "." is its local named pipe on Windows;
// ";", "=" and "://" make it read the name as options or a plugin's name.
INSTANTIATE_TEST_SUITE_P(
    Targets, ConnectionTargetRefuses,
    testing::Values(
        RefusedCase{"PortAboveTheRange", "127.0.0.1", 123089, text::InvalidPort(123089)},
        RefusedCase{"PortJustAboveTheRange", "127.0.0.1", 65536, text::InvalidPort(65536)},
        RefusedCase{"NegativePort", "127.0.0.1", -1, text::InvalidPort(-1)},
        RefusedCase{"PortZero", "127.0.0.1", 0, text::InvalidPort(0)},
        RefusedCase{"HostList", "127.0.0.1,127.0.0.1", std::nullopt,
                    text::InvalidServerAddress("127.0.0.1,127.0.0.1")},
        RefusedCase{"LocalPipe", ".", std::nullopt, text::InvalidServerAddress(".")},
        // Read as connection options, one of them a statement run at connect.
        RefusedCase{
            "ConnectionOptions", "host=127.0.0.1;init-command=DROP TABLE credenc_tef", std::nullopt,
            text::InvalidServerAddress("host=127.0.0.1;init-command=DROP TABLE credenc_tef")},
        RefusedCase{"OneConnectionOption", "local-infile=1", std::nullopt,
                    text::InvalidServerAddress("local-infile=1")},
        RefusedCase{"ConnectionPlugin", "replication://127.0.0.1", std::nullopt,
                    text::InvalidServerAddress("replication://127.0.0.1")}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConnectionTargetRefuses, APortThatWouldWrapOntoTheServerItself) {
    const int32_t wrapped = server.Port() + 65536;
    ExpectRefused(server.Host(), wrapped, text::InvalidPort(wrapped));
}

} // namespace
} // namespace db
