// A server without a strict SQL mode stores a value that does not fit its column cut short or
// clamped, and only warns. A press whose inserts were not stored as written fails with the
// server's warning and is undone, as a refused insert is; a warning about a column the press
// does not write lets it register.

#include "db/DatabaseError.h"
#include "registration/Accreditor.h"
#include "registration/RegisterAccreditor.h"
#include "tests/support/HostTables.h"
#include "tests/support/RegistrationPrinters.h"
#include "tests/support/Stations.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace registration {
namespace {

using testsupport::AccreditorRows;
using testsupport::AccreditorsOneToSeven;
using testsupport::LinkRows;
using testsupport::SqlRow;
using testsupport::Station;
using testsupport::TestServer;
using testsupport::WrittenAccreditorRow;
using testsupport::WrittenLinkRow;
using Kind = RegistrationOutcome::Kind;

TestServer& ServerWithoutStrictMode() {
    static TestServer server(testsupport::TestServerOptions{{"--sql-mode="}});
    return server;
}

struct SchemaCase {
    const char* name;
    // Run on the host tables, which hold accreditors 1 to 7, before the press.
    std::vector<std::string> changes;
    // Whether an insert counts warnings, so that the press asks for them.
    bool warns;
    // The press's error; none when it registers accreditor 8.
    std::optional<std::string> error;
};

void PrintTo(const SchemaCase& schema, std::ostream* out) {
    *out << schema.name;
}

// How often the statements ask for the warnings of the insert just before.
long WarningsAskedAfterAnInsert(const std::vector<std::string>& statements) {
    long asked = 0;
    for (std::size_t i = 1; i < statements.size(); ++i) {
        asked += statements[i] == "SHOW WARNINGS" && statements[i - 1].starts_with(" INSERT ");
    }
    return asked;
}

class PressOnAServerWithoutStrictMode : public testing::TestWithParam<SchemaCase> {
protected:
    std::vector<SqlRow> BothTables() {
        auto rows = AccreditorRows(server);
        const auto links = LinkRows(server);
        rows.insert(rows.end(), links.begin(), links.end());
        return rows;
    }

    TestServer& server = ServerWithoutStrictMode();
    Station station{server};
};

TEST_P(PressOnAServerWithoutStrictMode, RegistersOnlyWhatItWrote) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    for (const std::string& change : GetParam().changes) {
        server.Exec(change);
    }
    const auto before = BothTables();
    std::vector<std::string> sent;
    station.connection.SetStatementObserver(
        [&](std::string_view statement) { sent.emplace_back(statement); });
    if (!GetParam().error) {
        EXPECT_EQ(RegisterAccreditor(station.query), (RegistrationOutcome{Kind::Created, 8}));
        EXPECT_EQ(AccreditorRows(server).back(), WrittenAccreditorRow(8));
        EXPECT_EQ(LinkRows(server), (std::vector<SqlRow>{WrittenLinkRow(8)}));
    } else {
        try {
            RegisterAccreditor(station.query);
            ADD_FAILURE() << "registered";
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.what(), *GetParam().error);
        }
        EXPECT_EQ(BothTables(), before);
    }
    EXPECT_FALSE(station.query.Active());
    EXPECT_EQ(WarningsAskedAfterAnInsert(sent), GetParam().warns ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    HostTables, PressOnAServerWithoutStrictMode,
    testing::Values(
        SchemaCase{"TheTestSchema", {}, false, std::nullopt},
        SchemaCase{"AColumnWithoutDefaultThatThePressLeavesOut",
                   {"ALTER TABLE credenc_tef MODIFY cnpj VARCHAR(18) NOT NULL"},
                   true,
                   std::nullopt},
        SchemaCase{"ANameColumnTooNarrow",
                   {"ALTER TABLE credenc_tef MODIFY nome VARCHAR(10) NOT NULL"},
                   true,
                   "Data truncated for column 'nome' at row 1"},
        SchemaCase{"ANameColumnTooNarrowBesideAColumnWithoutDefault",
                   {"ALTER TABLE credenc_tef MODIFY cnpj VARCHAR(18) NOT NULL",
                    "ALTER TABLE credenc_tef MODIFY nome VARCHAR(10) NOT NULL"},
                   true,
                   "Data truncated for column 'nome' at row 1"},
        SchemaCase{"ACodeColumnTooNarrow",
                   {"ALTER TABLE solucao_tef_credenc_tef MODIFY codigo VARCHAR(2) NOT NULL"},
                   true,
                   "Data truncated for column 'codigo' at row 1"},
        SchemaCase{"AnIdentifierOutOfTheLinkColumnsRange",
                   {"INSERT INTO credenc_tef (credenc_tef_id, nome) VALUES (127, 'OUTRA')",
                    "ALTER TABLE solucao_tef_credenc_tef MODIFY credenc_tef_id TINYINT NULL"},
                   true,
                   "Out of range value for column 'credenc_tef_id' at row 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PressOnAServerWithoutStrictModeAlone, SaysThatANameCutShortStayedOnATableThatCannotRollBack) {
    TestServer& server = ServerWithoutStrictMode();
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    server.Exec("ALTER TABLE credenc_tef ENGINE = MyISAM");
    server.Exec("ALTER TABLE credenc_tef MODIFY nome VARCHAR(10) NOT NULL");
    Station station(server);
    try {
        RegisterAccreditor(station.query);
        ADD_FAILURE() << "registered";
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.what(),
                  "Data truncated for column 'nome' at row 1. " + text::AccreditorLeftBehind(8));
    }
    EXPECT_EQ(AccreditorRows(server).size(), 8u);
    EXPECT_TRUE(LinkRows(server).empty());
}

TEST(PressOnAStrictServer, ANameColumnTooNarrowIsRefusedAsBefore) {
    TestServer& server = TestServer::Shared();
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    // Wide enough for the names already there.
    server.Exec("ALTER TABLE credenc_tef MODIFY nome VARCHAR(15) NOT NULL");
    Station station(server);
    std::vector<std::string> sent;
    station.connection.SetStatementObserver(
        [&](std::string_view statement) { sent.emplace_back(statement); });
    try {
        RegisterAccreditor(station.query);
        ADD_FAILURE() << "registered";
    } catch (const db::DatabaseError& error) {
        EXPECT_STREQ(error.what(), "Data too long for column 'nome' at row 1");
    }
    EXPECT_EQ(AccreditorRows(server).size(), 7u);
    EXPECT_EQ(WarningsAskedAfterAnInsert(sent), 0);
}

} // namespace
} // namespace registration
