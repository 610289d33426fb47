#include "registration/RegisterAccreditor.h"

#include "db/DatabaseError.h"
#include "registration/Accreditor.h"
#include "sharedserver/RegistrationLock.h"
#include "tests/support/HostTables.h"
#include "tests/support/RegistrationPrinters.h"
#include "tests/support/SessionRelay.h"
#include "tests/support/Stations.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <future>
#include <ostream>

namespace registration {
namespace {

using testsupport::AccreditorRow;
using testsupport::AccreditorRows;
using testsupport::AccreditorsOneToSeven;
using testsupport::LinkRow;
using testsupport::LinkRows;
using testsupport::SqlRow;
using testsupport::Station;
using testsupport::TestServer;
using testsupport::WrittenAccreditorRow;
using testsupport::WrittenLinkRow;
using Kind = RegistrationOutcome::Kind;

class RegisterAccreditorOnServer : public testing::Test {
protected:
    void TearDown() override { server.Exec("SET GLOBAL general_log = 0"); }
    std::vector<SqlRow> BothTables() {
        auto rows = AccreditorRows(server);
        const auto links = LinkRows(server);
        rows.insert(rows.end(), links.begin(), links.end());
        return rows;
    }

    TestServer& server = TestServer::Shared();
    Station station{server};
};

TEST_F(RegisterAccreditorOnServer, CreatesBothRowsUnderTheNextIdentifier) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
    EXPECT_EQ(AccreditorRows(server).back(), WrittenAccreditorRow(8));
    EXPECT_EQ(AccreditorRows(server).size(), 8u);
    EXPECT_EQ(LinkRows(server), (std::vector<SqlRow>{WrittenLinkRow(8)}));
    EXPECT_FALSE(station.query.Active());
}

TEST_F(RegisterAccreditorOnServer, StartsAtOneOnAnEmptyTable) {
    testsupport::ResetHostTables(server);
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 1}));
    EXPECT_EQ(AccreditorRows(server), (std::vector<SqlRow>{WrittenAccreditorRow(1)}));
    EXPECT_EQ(LinkRows(server), (std::vector<SqlRow>{WrittenLinkRow(1)}));
}

TEST_F(RegisterAccreditorOnServer, ASecondPressFindsTheFirstOnesRegistration) {
    testsupport::ResetHostTables(server);
    RegisterAccreditor(station.query);
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::AlreadyRegistered, 1}));
    EXPECT_EQ(LinkRows(server).size(), 1u);
}

struct RegisteredCase {
    const char* name;
    std::optional<int32_t> linkedId;
    int32_t reportedId;
};

void PrintTo(const RegisteredCase& registered, std::ostream* out) {
    *out << registered.name;
}

class RegisterAccreditorWhenRegistered : public RegisterAccreditorOnServer,
                                         public testing::WithParamInterface<RegisteredCase> {};

TEST_P(RegisterAccreditorWhenRegistered, WritesNothingAfterTheLookup) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven(),
                                 {{.accreditorId = GetParam().linkedId}});
    const auto before = BothTables();
    server.StartStatementLog();
    EXPECT_EQ(RegisterAccreditor(station.query),
              (RegistrationOutcome{Kind::AlreadyRegistered, GetParam().reportedId}));
    const auto statements = server.LoggedStatements(server.AppUser());
    // The new session's set-up, the server's short wait for the press, the lock, the lookup, and
    // each undone in turn.
    const std::vector<std::string> beginnings{"SET autocommit = 1",
                                              "SELECT CONNECTION_ID() AS id",
                                              "SHOW GLOBAL STATUS LIKE 'Uptime'",
                                              "SET SESSION wait_timeout = 30",
                                              "SELECT GET_LOCK(",
                                              "SELECT credenc_tef_id FROM solucao_tef_credenc_tef",
                                              "DO RELEASE_LOCK(",
                                              "SET SESSION wait_timeout = "};
    ASSERT_EQ(statements.size(), beginnings.size()) << testing::PrintToString(statements);
    for (std::size_t i = 0; i < beginnings.size(); ++i) {
        EXPECT_TRUE(statements[i].starts_with(beginnings[i])) << statements[i];
    }
    EXPECT_EQ(BothTables(), before);
}

INSTANTIATE_TEST_SUITE_P(LinkRows, RegisterAccreditorWhenRegistered,
                         testing::Values(RegisteredCase{"Positive", 5, 5},
                                         RegisteredCase{"Zero", 0, 0},
                                         RegisteredCase{"Negative", -2, -2},
                                         RegisteredCase{"Null", std::nullopt, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RegisterAccreditorOnServer, SendsTheStatementsByteForByte) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    std::vector<std::string> sent;
    station.connection.SetStatementObserver(
        [&](std::string_view statement) { sent.emplace_back(statement); });
    server.StartStatementLog();
    RegisterAccreditor(station.query);
    // The server's log trims statements, so it shows what ran; the observer shows the bytes.
    EXPECT_EQ(server.LoggedStatements(server.AppUser()).size(), sent.size());
    ASSERT_EQ(sent.size(), 13u);
    EXPECT_EQ(sent[0], "SET autocommit = 1");
    EXPECT_EQ(sent[1], "SELECT CONNECTION_ID() AS id, (SELECT HOST FROM "
                       "information_schema.PROCESSLIST WHERE ID = CONNECTION_ID()) AS host, "
                       "@@SESSION.wait_timeout AS wait_timeout");
    EXPECT_EQ(sent[2], "SHOW GLOBAL STATUS LIKE 'Uptime'");
    EXPECT_EQ(sent[3], "SET SESSION wait_timeout = 30");
    EXPECT_TRUE(sent[4].starts_with("SELECT GET_LOCK("));
    EXPECT_EQ(sent[5], kLookupStatement);
    EXPECT_EQ(sent[6], kNextIdStatement);
    EXPECT_EQ(sent[7], "START TRANSACTION");
    EXPECT_EQ(sent[8], AccreditorInsertStatement(8));
    EXPECT_EQ(sent[9], LinkInsertStatement(8));
    EXPECT_EQ(sent[10], "COMMIT");
    EXPECT_TRUE(sent[11].starts_with("DO RELEASE_LOCK("));
    EXPECT_EQ(sent[12], "SET SESSION wait_timeout = " +
                            server.Scalar("SELECT @@GLOBAL.wait_timeout").value_or(""));
}

TEST_F(RegisterAccreditorOnServer, AFailedLinkInsertLeavesBothTablesAsTheyWere) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    server.Exec("CREATE TRIGGER refuse_link BEFORE INSERT ON solucao_tef_credenc_tef FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vinculo recusado'");
    const auto before = BothTables();
    try {
        RegisterAccreditor(station.query);
        FAIL() << "registered";
    } catch (const db::DatabaseError& error) {
        EXPECT_STREQ(error.what(), "vinculo recusado");
    }
    EXPECT_EQ(BothTables(), before);
    EXPECT_FALSE(station.query.Active());
}

TEST_F(RegisterAccreditorOnServer, TwoStationsAtOnceRegisterOnce) {
    for (int round = 0; round < 5; ++round) {
        testsupport::ResetHostTables(server, AccreditorsOneToSeven());
        Station other(server);
        station.connection.Open();
        other.connection.Open();
        auto first =
            std::async(std::launch::async, [&] { return RegisterAccreditor(station.query); });
        auto second =
            std::async(std::launch::async, [&] { return RegisterAccreditor(other.query); });
        const auto outcomes = std::vector<RegistrationOutcome>{first.get(), second.get()};
        EXPECT_EQ(
            std::count(outcomes.begin(), outcomes.end(), RegistrationOutcome{Kind::Created, 8}), 1);
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(),
                             RegistrationOutcome{Kind::AlreadyRegistered, 8}),
                  1);
        EXPECT_EQ(AccreditorRows(server).size(), 8u);
        EXPECT_EQ(LinkRows(server).size(), 1u);
    }
}

TEST_F(RegisterAccreditorOnServer, AHeldLockFailsThePressWithoutWriting) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    Station other(server);
    const auto before = BothTables();
    {
        const sharedserver::RegistrationLock held(other.query, std::chrono::seconds(0));
        try {
            RegisterAccreditor(station.query, std::chrono::seconds(1));
            FAIL() << "registered under another station's lock";
        } catch (const sharedserver::RegistrationBusy& busy) {
            EXPECT_EQ(busy.what(), text::kRegistrationBusy);
        }
        EXPECT_EQ(BothTables(), before);
    }
    EXPECT_EQ(RegisterAccreditor(station.query, std::chrono::seconds(1)).kind, Kind::Created);
}

TEST_F(RegisterAccreditorOnServer, TheLockIsFreedWhenThePressFails) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    server.Exec("DROP TABLE credenc_tef");
    EXPECT_THROW(RegisterAccreditor(station.query), db::DatabaseError);
    Station other(server);
    EXPECT_NO_THROW(sharedserver::RegistrationLock(other.query, std::chrono::seconds(0)));
}

TEST_F(RegisterAccreditorOnServer, APressReopensASessionLostWhileIdle) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    station.connection.Open();
    const auto sessionId = server.Scalar(
        "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '" + server.AppUser() + "'");
    server.Exec("KILL CONNECTION " + sessionId.value());
    int opened = 0;
    station.connection.SetBeforeConnect([&](db::TMyConnection&) { ++opened; });
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(LinkRows(server).size(), 1u);
}

TEST_F(RegisterAccreditorOnServer, APressReopensASessionTheServerEndedForInactivity) {
    // MySQL 8.0.24 and later say why before closing an idle session.
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    testsupport::SessionRelay relay(server.Host(), server.Port());
    station.connection.SetPort(relay.Port());
    station.connection.Open();
    int opened = 0;
    station.connection.SetBeforeConnect([&](db::TMyConnection&) { ++opened; });
    relay.EndNextStatementWith({4031, "HY000",
                                "The client was disconnected by the server because of inactivity. "
                                "See wait_timeout and interactive_timeout for configuring this "
                                "behavior."});
    EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(LinkRows(server).size(), 1u);
}

} // namespace
} // namespace registration
