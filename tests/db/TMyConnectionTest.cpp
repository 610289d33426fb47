#include "db/TMyConnection.h"

#include "db/DatabaseError.h"
#include "db/TMyQuery.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace db {
namespace {

using testsupport::TestServer;

class TMyConnectionOnServer : public testing::Test {
protected:
    TMyConnectionOnServer() {
        connection.SetBeforeConnect([this](TMyConnection& c) {
            ++beforeConnectCalls;
            c.SetServer(server.Host());
            c.SetPort(server.Port());
            c.SetDatabase(server.Database());
            c.SetUsername(server.AppUser());
            c.SetPassword(server.AppPassword());
        });
    }

    int32_t SelectOne() { return testsupport::SelectOne(connection); }

    TestServer& server = TestServer::Shared();
    TMyConnection connection;
    int beforeConnectCalls = 0;
};

TEST_F(TMyConnectionOnServer, RunsBeforeConnectOnlyWhenAboutToOpen) {
    connection.Open();
    connection.Open();
    EXPECT_EQ(SelectOne(), 1);
    EXPECT_EQ(beforeConnectCalls, 1);
    connection.Close();
    EXPECT_FALSE(connection.Connected());
    connection.Open();
    EXPECT_EQ(beforeConnectCalls, 2);
}

TEST_F(TMyConnectionOnServer, AStatementOpensAClosedConnectionFirst) {
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(SelectOne(), 1);
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(beforeConnectCalls, 1);
}

TEST_F(TMyConnectionOnServer, AnErrorInBeforeConnectLeavesItClosed) {
    connection.SetBeforeConnect([](TMyConnection&) { throw std::runtime_error("no settings"); });
    EXPECT_THROW(connection.Open(), std::runtime_error);
    EXPECT_FALSE(connection.Connected());
}

// Known by its own session id: sessions that earlier tests closed may still be going away on
// the server, so a count of the user's sessions would race with them.
TEST_F(TMyConnectionOnServer, DestroyingItEndsTheSession) {
    const auto listed = [this](const std::string& id) {
        const auto sessions = testsupport::SessionsOf(server, server.AppUser());
        return std::find(sessions.begin(), sessions.end(), id) != sessions.end();
    };
    std::string id;
    {
        testsupport::Station other(server);
        other.query.SetSQL("SELECT CONNECTION_ID() AS id");
        other.query.Open();
        id = other.query.FieldAsText("id").value_or("");
        EXPECT_TRUE(listed(id));
    }
    for (int i = 0; i < 250 && listed(id); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(listed(id));
}

TEST_F(TMyConnectionOnServer, ReachesARestartedServerWithTheNextStatement) {
    EXPECT_EQ(SelectOne(), 1);
    server.Stop();
    server.Start();
    // The first statement learns that the session is gone and reports it...
    try {
        SelectOne();
        FAIL() << "a statement on the lost session succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.Code() == 2006 || error.Code() == 2013) << error.Code() << error.what();
    }
    EXPECT_FALSE(connection.Connected());
    // ...and the next one opens the connection anew, settings included.
    EXPECT_EQ(SelectOne(), 1);
    EXPECT_EQ(beforeConnectCalls, 2);
}

} // namespace
} // namespace db
