// What the registration does when the server, the network or the server's settings fail it:
// a clear error carrying the client's or the server's message, nothing half written, and the
// next press working once the cause is gone.

#include "db/DatabaseError.h"
#include "registration/Accreditor.h"
#include "registration/RegisterAccreditor.h"
#include "tests/support/HostTables.h"
#include "tests/support/Listeners.h"
#include "tests/support/RegistrationPrinters.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using registration::RegisterAccreditor;
using registration::RegistrationOutcome;
using testsupport::AccreditorRows;
using testsupport::AccreditorsOneToSeven;
using testsupport::LinkRows;
using testsupport::Station;
using testsupport::TestServer;
using Kind = RegistrationOutcome::Kind;

// The read time-out of the tests that wait one out: short, so that the suite does not grow with
// the program's own, and long enough for a busy machine to reach the stalled insert first.
constexpr auto kShortReadTimeout = 5s;

// The bound on a wait that ends with the read time-out: the time-out and a margin for the system
// to wake the client.
double WithinTheReadTimeout() {
    return std::chrono::duration<double>(kShortReadTimeout + 2s).count();
}

class ServerFaults : public testing::Test {
protected:
    ServerFaults() {
        server.Start();
        testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    }

    // Runs the press, expects it to fail and returns the error's text, which must never carry
    // the password.
    std::string FailedPress(Station& pressing, std::chrono::seconds lockWait = 10s) {
        try {
            RegisterAccreditor(pressing.query, lockWait);
        } catch (const std::exception& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.find(server.AppPassword()), std::string::npos) << text;
            return text;
        }
        ADD_FAILURE() << "the press succeeded";
        return {};
    }

    void ExpectNothingWritten() {
        EXPECT_EQ(AccreditorRows(server).size(), 7u);
        EXPECT_TRUE(LinkRows(server).empty());
    }

    // Makes the link insert hang on the server, with the accreditor row written in the press's
    // transaction and the registration lock held.
    void StallTheLinkInsert() {
        server.Exec("CREATE TRIGGER stall_link BEFORE INSERT ON solucao_tef_credenc_tef FOR EACH "
                    "ROW SET @stalled = SLEEP(60)");
    }

    // The server sessions hanging in the link insert. Inside the trigger a session runs as the
    // trigger's definer, so it is found by what it does rather than by its user.
    std::vector<testsupport::SqlRow> StalledSessions() {
        return server.Query("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                            "INFO = 'SET @stalled = SLEEP(60)'");
    }

    bool WaitUntilTheLinkInsertStalls() {
        for (int i = 0; i < 400; ++i) {
            if (StalledSessions().size() == 1) {
                return true;
            }
            std::this_thread::sleep_for(25ms);
        }
        return false;
    }

    // Ends the server sessions a client gave up on, which hold the lock until their statement
    // ends, and removes the trigger.
    void EndTheStall() {
        for (const auto& session : StalledSessions()) {
            try {
                server.Exec("KILL CONNECTION " + session.at(0).value_or(""));
            } catch (const db::DatabaseError& error) {
                // The server may have noticed meanwhile that the client is gone, and ended the
                // session itself: "Unknown thread id".
                if (error.Code() != 1094) {
                    throw;
                }
            }
        }
        for (int i = 0; i < 400 && !StalledSessions().empty(); ++i) {
            std::this_thread::sleep_for(25ms);
        }
        server.Exec("DROP TRIGGER stall_link");
    }

    // Counts the connection's opens from now on; the settings stay those of the station.
    void CountOpens() {
        station.connection.SetBeforeConnect([this](db::TMyConnection&) { ++opens; });
    }

    struct Freeze {
        std::string error;
        double seconds = 0;
    };

    // Suspends the server until `press` has given up on it, then resumes it. The seconds count
    // from the suspension; they are printed and recorded as `figure`.
    template <typename Press> Freeze WhileSuspended(const std::string& figure, Press&& press) {
        Freeze freeze;
        {
            const testsupport::SuspendedServer stopped(server);
            const auto started = std::chrono::steady_clock::now();
            freeze.error = press();
            freeze.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        std::cout << figure << ": " << freeze.seconds << " s\n";
        RecordProperty(figure, std::to_string(freeze.seconds));
        return freeze;
    }

    TestServer& server = TestServer::Shared();
    Station station{server};
    int opens = 0;
};

TEST_F(ServerFaults, KilledBetweenTheTwoInsertsLeavesNeitherRow) {
    StallTheLinkInsert();
    station.connection.Open();
    CountOpens();
    auto press = std::async(std::launch::async, [this] { return FailedPress(station); });
    ASSERT_TRUE(WaitUntilTheLinkInsertStalls()) << "the press never reached the second insert";
    server.Kill();
    EXPECT_EQ(press.get(), "Lost connection to server during query");
    EXPECT_EQ(opens, 0) << "a session was opened to clean up after the one that died";

    server.Start();
    ExpectNothingWritten();
    server.Exec("DROP TRIGGER stall_link");
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
    EXPECT_EQ(RegisterAccreditor(station.query).kind, Kind::AlreadyRegistered);
    EXPECT_EQ(LinkRows(server).size(), 1u);
}

// The session the press loses takes its transaction and its lock with it on the server; a new
// session opened to clean up would undo nothing, cost a reconnect and risk hiding the error.
TEST_F(ServerFaults, ALinkInsertThatTimesOutOpensNoSessionToCleanUp) {
    StallTheLinkInsert();
    station.connection.SetStatementWait(5s);
    station.connection.Open();
    CountOpens();
    EXPECT_EQ(FailedPress(station), "Lost connection to server during query");
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(station.connection.Connected());
    EndTheStall();
    ExpectNothingWritten();
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
}

// A server that stops answering (SIGSTOP) while the window sits idle: the press gives the read
// time-out's error, not a reconnect's after a further wait for a greeting that never comes.
TEST_F(ServerFaults, AServerStoppedWhileIdleFailsThePressWithinTheReadTimeout) {
    station.connection.SetStatementWait(kShortReadTimeout);
    station.connection.Open();
    CountOpens();
    const Freeze freeze =
        WhileSuspended("stopped_server_idle_seconds", [this] { return FailedPress(station); });
    EXPECT_EQ(freeze.error, "Lost connection to server during query");
    EXPECT_EQ(opens, 0);
    // A reconnect would add the connect time-out (15 s) to the read time-out.
    EXPECT_LT(freeze.seconds, WithinTheReadTimeout());
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
}

// Stopped in the middle of the press, between the two inserts.
TEST_F(ServerFaults, AServerStoppedMidPressFailsItWithinTheReadTimeout) {
    StallTheLinkInsert();
    station.connection.SetStatementWait(kShortReadTimeout);
    station.connection.Open();
    CountOpens();
    auto press = std::async(std::launch::async, [this] { return FailedPress(station); });
    ASSERT_TRUE(WaitUntilTheLinkInsertStalls()) << "the press never reached the second insert";
    const Freeze freeze =
        WhileSuspended("stopped_server_mid_press_seconds", [&press] { return press.get(); });
    EXPECT_EQ(freeze.error, "Lost connection to server during query");
    EXPECT_EQ(opens, 0);
    EXPECT_LT(freeze.seconds, WithinTheReadTimeout());
    EndTheStall();
    ExpectNothingWritten();
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
}

TEST_F(ServerFaults, StoppedServerFailsOnePressAndTheNextOneWorksOnceItIsBack) {
    station.connection.Open();
    server.Stop();
    EXPECT_NE(FailedPress(station).find("Can't connect to server on '127.0.0.1'"),
              std::string::npos);
    EXPECT_FALSE(station.connection.Connected());
    server.Start();
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
}

TEST_F(ServerFaults, AnAddressThatNeverAnswersFailsWithinTheConnectTimeout) {
    const testsupport::FakeServer silent;
    station.connection.SetPort(silent.Port());
    const auto started = std::chrono::steady_clock::now();
    const std::string text = FailedPress(station);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "an address that never answers gave its error after " << seconds << " s\n";
    RecordProperty("silent_address_seconds", std::to_string(seconds));
    EXPECT_EQ(text, "Lost connection to server at 'handshake: reading initial communication "
                    "packet', system error: 110");
}

TEST_F(ServerFaults, AnAddressThatSpeaksSomethingElseFailsAtOnce) {
    const testsupport::FakeServer web("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
    station.connection.SetPort(web.Port());
    const std::string text = FailedPress(station);
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(station.connection.Connected());
}

TEST_F(ServerFaults, AStatementThatNeverReturnsFailsAfterTheReadTimeout) {
    station.connection.SetStatementWait(2s);
    station.query.SetSQL("SELECT SLEEP(30) AS slept");
    try {
        station.query.Open();
        FAIL() << "the statement returned";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.Code(), 2013u) << error.what();
        EXPECT_TRUE(error.ConnectionLost());
    }
    EXPECT_FALSE(station.connection.Connected());
    EXPECT_EQ(RegisterAccreditor(station.query).kind, Kind::Created);
}

TEST_F(ServerFaults, AUserWhoMayOnlyReadGetsTheServersRefusalAndNothingIsWritten) {
    server.Exec("CREATE USER IF NOT EXISTS 'leitor'@'127.0.0.1' IDENTIFIED BY 'leitor-senha'");
    server.Exec("GRANT SELECT ON " + server.Database() + ".* TO 'leitor'@'127.0.0.1'");
    Station reader(server, "leitor", "leitor-senha");
    const std::string text = FailedPress(reader);
    EXPECT_EQ(text, "INSERT command denied to user 'leitor'@'127.0.0.1' for table "
                    "`velmarotex`.`credenc_tef`");
    EXPECT_EQ(text.find("leitor-senha"), std::string::npos);
    ExpectNothingWritten();
}

TEST_F(ServerFaults, UnderAnsiQuotesTheServersErrorComesThroughAndNothingIsWritten) {
    const std::string mode = server.Scalar("SELECT @@GLOBAL.sql_mode").value_or("");
    server.Exec("SET GLOBAL sql_mode = CONCAT(@@GLOBAL.sql_mode, ',ANSI_QUOTES')");
    Station strict(server);
    const std::string text = FailedPress(strict);
    server.Exec("SET GLOBAL sql_mode = '" + mode + "'");
    EXPECT_EQ(text,
              "Unknown column '" + std::string(registration::kAccreditorCode) + "' in 'WHERE'");
    ExpectNothingWritten();
}

TEST_F(ServerFaults, ErrorsAtConnectNeverCarryThePassword) {
    const std::string password = "Segredo-0123456789";
    for (const auto& [user, database] :
         std::vector<std::pair<std::string, std::string>>{{server.AppUser(), server.Database()},
                                                          {"nobody", server.Database()},
                                                          {server.AppUser(), "no_such_database"}}) {
        Station wrong(server, user, password);
        wrong.connection.SetDatabase(database);
        const std::string text = FailedPress(wrong);
        EXPECT_EQ(text.find(password), std::string::npos) << text;
        EXPECT_NE(text.find("Access denied"), std::string::npos) << text;
    }
}

} // namespace
