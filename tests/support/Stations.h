#pragma once

#include "db/TMyConnection.h"
#include "db/TMyQuery.h"
#include "tests/support/HostTables.h"
#include "tests/support/TestServer.h"

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// One running copy of the program as far as the database sees it: its own connection, set up
// for the test server as the application user (or another user), and its one query object.
struct Station {
    explicit Station(const TestServer& server)
        : Station(server, server.AppUser(), server.AppPassword()) {}
    Station(const TestServer& server, const std::string& user, const std::string& password) {
        connection.SetServer(server.Host());
        connection.SetPort(server.Port());
        connection.SetDatabase(server.Database());
        connection.SetUsername(user);
        connection.SetPassword(password);
    }
    db::TMyConnection connection;
    db::TMyQuery query{connection};
};

// Accreditors 1 to 7, none of them the one this program registers.
std::vector<AccreditorRow> AccreditorsOneToSeven();

// Runs "SELECT 1" on the connection, opening it first when it is closed, and returns the 1.
int32_t SelectOne(db::TMyConnection& connection);

// A counter of the server's status (SHOW GLOBAL STATUS), such as "Connections", every connection
// it has taken.
long long GlobalStatus(TestServer& server, const std::string& name);

// How many connections the server has counted as ended before their login did
// (Aborted_connects), once every other client's connection has ended on the server: the server
// counts a connection that it gave up on only as its thread ends, which may come after the client
// has gone on.
int AbortedConnects(TestServer& server);

// The server session ids of a user.
std::vector<std::string> SessionsOf(TestServer& server, const std::string& user);

// Another station in the middle of its own write: it holds every row of the accreditor table, and
// the place after the last, for update in an open transaction, so that a press of the program
// waits at its first write until Release() (or the end of this object).
class HeldAccreditorTable {
public:
    explicit HeldAccreditorTable(const TestServer& server);
    ~HeldAccreditorTable();
    HeldAccreditorTable(const HeldAccreditorTable&) = delete;
    HeldAccreditorTable& operator=(const HeldAccreditorTable&) = delete;

    // Whether a session of `user` comes to wait for the table within `limit`.
    bool AwaitWriterOf(TestServer& server, const std::string& user,
                       std::chrono::milliseconds limit) const;
    void Release();

private:
    Station station_;
    bool held_ = false;
};

} // namespace testsupport
