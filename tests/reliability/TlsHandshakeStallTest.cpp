// A TLS handshake that runs out of its wait (a network that swallows the client's hello) is not
// tried again without TLS: the next connection would most likely wait it out again, and the
// operator would sit through the wait twice.

#include "db/DatabaseError.h"
#include "tests/support/SessionRelay.h"
#include "tests/support/Stations.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Station;
using testsupport::TestServer;

TEST(TlsHandshakeStall, EndsTheOpenWithoutASecondConnection) {
    TestServer& server = TestServer::SharedWithTls(false);
    testsupport::SessionRelay relay(server.Host(), server.Port());
    // The client's hello: a TLS handshake record of version 3.x.
    relay.CutAtStatementContaining(std::string("\x16\x03", 2));
    const long long before = testsupport::GlobalStatus(server, "Connections");
    Station station(server);
    station.connection.SetPort(relay.Port());
    try {
        station.connection.Open();
        ADD_FAILURE() << "the session opened through a cut network";
    } catch (const db::DatabaseError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.find(text::TlsNotEstablished("")), std::string::npos) << message;
    }
    // The server counts each connection as it takes it (the relay makes one for each of the
    // station's); the harness asks on a session it keeps open.
    EXPECT_EQ(testsupport::GlobalStatus(server, "Connections") - before, 1);
}

} // namespace
