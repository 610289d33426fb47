// A network cut in the middle of a press (a pulled cable): the relay stops passing bytes either
// way and closes neither side, so the server keeps the station's session, with the registration
// lock and the open transaction, until it ends it itself. The station that pressed takes its lock
// back at its next press; another station waits only until the server ends that session; and no
// session that is not certainly the station's own is ever ended.

#include "db/DatabaseError.h"
#include "registration/Accreditor.h"
#include "registration/RegisterAccreditor.h"
#include "sharedserver/RegistrationLock.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/RegistrationPrinters.h"
#include "tests/support/SessionRelay.h"
#include "tests/support/Stations.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <ostream>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace registration {
namespace {

using namespace std::chrono_literals;
using testsupport::AccreditorRows;
using testsupport::LinkRows;
using testsupport::SessionRelay;
using testsupport::Station;
using testsupport::TestServer;
using Kind = RegistrationOutcome::Kind;

// The cut press fails after the station's read time-out; short, so that the suite does not wait
// out the program's own.
constexpr auto kReadTimeout = 2s;
// Time for the server to notice a session has ended, and for a busy machine to run the press.
constexpr auto kMargin = 3s;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The server's id of the station's session, opening one when none is open.
std::string SessionIdOf(Station& station) {
    station.query.SetSQL("SELECT CONNECTION_ID() AS id");
    station.query.Open();
    return station.query.FieldAsText("id").value_or("");
}

// The text a client sends for a statement, from its command byte on (COM_QUERY).
std::string StatementBytes(std::string_view statement) {
    std::string bytes(1, '\x03');
    return bytes.append(statement);
}

// One station as the program runs it: its connection, its query object and what it remembers of
// its own session that may still hold the lock, from press to press.
struct ProgramStation : Station {
    explicit ProgramStation(const TestServer& server) : Station(server) {}
    RegistrationOutcome Press(const PressWaits& waits = {}) {
        return RegisterAccreditor(query, ownLockHolder, waits);
    }
    // The press, expected to fail; the error's text.
    std::string FailedPress(const PressWaits& waits = {}) {
        try {
            Press(waits);
        } catch (const std::exception& error) {
            return error.what();
        }
        ADD_FAILURE() << "the press succeeded";
        return {};
    }
    sharedserver::OwnLockHolder ownLockHolder;
};

class NetworkCut : public testing::Test {
protected:
    NetworkCut() {
        server.Start();
        testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
        station.connection.SetPort(relay->Port());
        station.connection.SetStatementWait(kReadTimeout);
    }

    // The station presses and the network is cut as the statement beginning with `statement`
    // leaves it; returns the id of the session the server keeps.
    std::string PressIntoACut(std::string_view statement, const PressWaits& waits = {}) {
        const std::string session = SessionIdOf(station);
        relay->CutAtStatementContaining(StatementBytes(statement));
        EXPECT_EQ(station.FailedPress(waits), "Lost connection to server during query");
        relay->Restore();
        EXPECT_EQ(SessionsNamed(session), 1u) << "the server no longer keeps the cut session";
        return session;
    }

    std::size_t SessionsNamed(const std::string& id) {
        return server.Query("SELECT ID FROM information_schema.PROCESSLIST WHERE ID = " + id)
            .size();
    }

    // Waits until the server no longer shows the session; the server ends a killed one on its
    // own time.
    bool Ended(const std::string& id) {
        for (int i = 0; i < 400; ++i) {
            if (SessionsNamed(id) == 0) {
                return true;
            }
            std::this_thread::sleep_for(25ms);
        }
        return false;
    }

    std::optional<std::string> LockHolder() {
        return server.Scalar("SELECT IS_USED_LOCK(CONCAT('criar-credenciadora-rede.', "
                             "MD5('" +
                             server.Database() + "')))");
    }

    void ExpectRegisteredOnce() {
        EXPECT_EQ(AccreditorRows(server).size(), 8u);
        EXPECT_EQ(LinkRows(server),
                  (std::vector<testsupport::SqlRow>{testsupport::WrittenLinkRow(8)}));
    }

    void Report(const std::string& figure, double seconds) {
        std::cout << figure << ": " << seconds << " s\n";
        RecordProperty(figure, std::to_string(seconds));
    }

    TestServer& server = TestServer::Shared();
    std::unique_ptr<SessionRelay> relay =
        std::make_unique<SessionRelay>(server.Host(), server.Port());
    ProgramStation station{server};
};

struct CutCase {
    const char* name;
    // The statement the cut swallows; the server ran everything before it.
    std::string statement;
};

void PrintTo(const CutCase& param, std::ostream* out) {
    *out << param.name;
}

class NetworkCutInThePress : public NetworkCut, public testing::WithParamInterface<CutCase> {};

// The server's own wait for the vanished station is left at the program's 30 s: the lock comes
// back because the station ends its earlier session, not because the server did.
TEST_P(NetworkCutInThePress, TheSameStationsNextPressTakesItsLockBackAndRegistersOnce) {
    const std::string cut = PressIntoACut(GetParam().statement);
    EXPECT_TRUE(LockHolder() == cut) << "the cut session does not hold the lock";

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(station.Press(), (RegistrationOutcome{Kind::Created, 8}));
    Report("same_station_after_cut_seconds", SecondsSince(started));
    EXPECT_TRUE(Ended(cut));
    ExpectRegisteredOnce();
    EXPECT_EQ(station.Press(), (RegistrationOutcome{Kind::AlreadyRegistered, 8}));
    EXPECT_EQ(LockHolder(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cuts, NetworkCutInThePress,
                         testing::Values(CutCase{"AfterTheLock", std::string(kLookupStatement)},
                                         CutCase{"AfterTheAccreditorRow", LinkInsertStatement(8)},
                                         CutCase{"BeforeTheCommit", "COMMIT"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(NetworkCut, AnotherStationWaitsOnlyUntilTheServerEndsTheCutSession) {
    const PressWaits shortServerWait{.serverWaitForStation = 4s};
    const auto cutAt = std::chrono::steady_clock::now();
    const std::string cut = PressIntoACut(kLookupStatement, shortServerWait);

    ProgramStation other(server);
    EXPECT_EQ(other.Press(), (RegistrationOutcome{Kind::Created, 8}));
    const double waited = SecondsSince(cutAt);
    Report("other_station_after_cut_seconds", waited);
    EXPECT_LT(
        waited,
        std::chrono::duration<double>(shortServerWait.serverWaitForStation + kMargin).count());
    EXPECT_EQ(SessionsNamed(cut), 0u);
    ExpectRegisteredOnce();
}

TEST_F(NetworkCut, AnotherStationsLockIsNeverTakenBack) {
    const std::string cut = PressIntoACut(kLookupStatement);
    server.Exec("KILL CONNECTION " + cut);
    ASSERT_TRUE(Ended(cut));
    ProgramStation other(server);
    const sharedserver::RegistrationLock held(other.query, 0s);
    const std::string holder = LockHolder().value_or("");

    EXPECT_EQ(station.FailedPress({.lockWait = 1s}), text::kRegistrationBusy);
    EXPECT_EQ(SessionsNamed(holder), 1u);
    EXPECT_EQ(LockHolder(), holder);
    EXPECT_TRUE(LinkRows(server).empty());
}

// A loopback port that no connection is given by the system on its own, so that only the test
// connects from it.
int PortOutsideTheEphemeralRange() {
    int low = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    for (int port = low - 1; port > 1024; --port) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (free) {
            return port;
        }
    }
    throw std::runtime_error("no loopback port below the ephemeral range is free");
}

// After a restart the server counts its session ids from the start again, and a station behind
// the same address can come from the port the cut session came from: a session with both the id
// and the address and port of the cut one is someone else's all the same.
TEST_F(NetworkCut, ASessionOfARestartedServerWithTheCutSessionsIdAndPortIsNeverEnded) {
    const int port = PortOutsideTheEphemeralRange();
    // The station's session is the first after the harness's own on a server just started, as
    // the stranger's is after the restart.
    server.Kill();
    server.Start();
    relay = std::make_unique<SessionRelay>(server.Host(), server.Port(), port);
    station.connection.SetPort(relay->Port());
    // Longer than the restart's tolerance for the server's clock: the server the station sees at
    // its next press started at least this long after the one it saw before.
    station.connection.SetStatementWait(4s);
    const std::string cut = PressIntoACut(kLookupStatement);
    server.Kill();
    relay.reset();
    server.Start();

    SessionRelay samePort(server.Host(), server.Port(), port);
    Station stranger(server);
    stranger.connection.SetPort(samePort.Port());
    ASSERT_EQ(SessionIdOf(stranger), cut) << "the restarted server gave out other ids";
    ASSERT_EQ(server.Scalar("SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = " + cut),
              "127.0.0.1:" + std::to_string(port));
    const sharedserver::RegistrationLock held(stranger.query, 0s);

    station.connection.SetPort(server.Port());
    EXPECT_EQ(station.FailedPress({.lockWait = 1s}), text::kRegistrationBusy);
    EXPECT_EQ(SessionsNamed(cut), 1u);
    EXPECT_EQ(LockHolder(), cut);
}

} // namespace
} // namespace registration
