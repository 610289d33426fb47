// Every way a server tells that it has ended the session counts as a lost session: the connection
// is closed afterwards, and the next statement opens a new one, settings included.

#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "tests/support/SessionRelay.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <ostream>

namespace db {
namespace {

using testsupport::ServerError;
using testsupport::SessionRelay;
using testsupport::TestServer;

struct EndingCase {
    const char* name;
    ServerError error;
};

void PrintTo(const EndingCase& ending, std::ostream* out) {
    *out << ending.error.code << " " << ending.error.message;
}

class ASessionTheServerEnds : public testing::TestWithParam<EndingCase> {
protected:
    ASessionTheServerEnds() {
        station.connection.SetPort(relay.Port());
        station.connection.SetBeforeConnect([this](TMyConnection&) { ++opened; });
    }

    int32_t SelectOne() { return testsupport::SelectOne(station.connection); }

    TestServer& server = TestServer::Shared();
    SessionRelay relay{server.Host(), server.Port()};
    testsupport::Station station{server};
    TMyConnection& connection = station.connection;
    int opened = 0;
};

TEST_P(ASessionTheServerEnds, CountsAsLostAndTheNextStatementOpensANewOne) {
    ASSERT_EQ(SelectOne(), 1);
    relay.EndNextStatementWith(GetParam().error);
    try {
        SelectOne();
        FAIL() << "the statement on the ended session succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Code(), GetParam().error.code);
        EXPECT_EQ(error.what(), GetParam().error.message);
        EXPECT_TRUE(error.ConnectionLost());
    }
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(SelectOne(), 1);
    EXPECT_EQ(opened, 2);
}

// What servers send before they close a session: MySQL 8.0.24 and later on their idle time-out;
// both on a kill and at shutdown; MySQL in offline mode; either after failing to read or write
// the client's packets (MariaDB also on its idle time-out), or to run its init_connect.
INSTANTIATE_TEST_SUITE_P(
    ServerErrors, ASessionTheServerEnds,
    testing::Values(
        EndingCase{"IdleTimeout",
                   {4031, "HY000",
                    "The client was disconnected by the server because of inactivity. See "
                    "wait_timeout and interactive_timeout for configuring this behavior."}},
        EndingCase{"Killed", {1927, "70100", "Connection was killed"}},
        EndingCase{"SessionWasKilled", {3169, "HY000", "Session was killed"}},
        EndingCase{"Shutdown", {1053, "08S01", "Server shutdown in progress"}},
        EndingCase{"OfflineMode", {3032, "HY000", "The server is currently in offline mode"}},
        EndingCase{"AbortingConnection",
                   {1152, "08S01", "Aborted connection 12 to db: 'velmarotex' user: 'velmaro'"}},
        EndingCase{"NewAbortingConnection",
                   {1184, "08S01",
                    "Aborted connection 12 to db: 'velmarotex' user: 'velmaro' host: "
                    "'127.0.0.1' (init_connect command failed)"}},
        EndingCase{"PacketTooLarge",
                   {1153, "08S01", "Got a packet bigger than 'max_allowed_packet' bytes"}},
        EndingCase{"ReadErrorFromPipe",
                   {1154, "08S01", "Got a read error from the connection pipe"}},
        EndingCase{"FcntlError", {1155, "08S01", "Got an error from fcntl()"}},
        EndingCase{"PacketsOutOfOrder", {1156, "08S01", "Got packets out of order"}},
        EndingCase{"UncompressError", {1157, "08S01", "Couldn't uncompress communication packet"}},
        EndingCase{"ReadError", {1158, "08S01", "Got an error reading communication packets"}},
        EndingCase{"ReadInterrupted", {1159, "08S01", "Got timeout reading communication packets"}},
        EndingCase{"WriteError", {1160, "08S01", "Got an error writing communication packets"}},
        EndingCase{"WriteInterrupted",
                   {1161, "08S01", "Got timeout writing communication packets"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ASessionTheServerEnds, ClosedWithoutAWordCountsAsLostToo) {
    ASSERT_EQ(SelectOne(), 1);
    relay.EndNextStatementSilently();
    try {
        SelectOne();
        FAIL() << "the statement on the closed session succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Code(), 2013u) << error.what();
        EXPECT_TRUE(error.ConnectionLost());
    }
    EXPECT_EQ(SelectOne(), 1);
    EXPECT_EQ(opened, 2);
}

} // namespace
} // namespace db
