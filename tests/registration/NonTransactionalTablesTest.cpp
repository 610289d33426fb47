// On tables that cannot roll back (MyISAM, the default engine of older MySQL servers), a failed
// link insert must not leave an accreditor row without its link: the press removes exactly the
// row it wrote, or, when even that fails, says which row stayed.

#include "db/DatabaseError.h"
#include "registration/Accreditor.h"
#include "registration/RegisterAccreditor.h"
#include "tests/support/HostTables.h"
#include "tests/support/Stations.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace registration {
namespace {

using testsupport::AccreditorRows;
using testsupport::AccreditorsOneToSeven;
using testsupport::LinkRow;
using testsupport::LinkRows;
using testsupport::SqlRow;
using testsupport::Station;
using testsupport::TestServer;
using testsupport::WrittenAccreditorRow;

struct Account {
    const char* user;
    const char* password;
    // GRANT statements, with {db} for the test database and {user} for the account.
    std::vector<std::string> grants;
};

// May write and remove accreditors and links.
const Account kClerk{
    "cadastro", "cadastro-senha", {"GRANT SELECT, INSERT, DELETE ON {db}.* TO {user}"}};
// May write and remove accreditors, only read links.
const Account kNoLinks{"sem_vinculo",
                       "sem-vinculo-senha",
                       {"GRANT SELECT, INSERT, DELETE ON {db}.credenc_tef TO {user}",
                        "GRANT SELECT ON {db}.solucao_tef_credenc_tef TO {user}"}};
// May write accreditors but not remove them, only read links.
const Account kNoLinksNoRemoval{"so_credenciadora",
                                "so-credenciadora-senha",
                                {"GRANT SELECT, INSERT ON {db}.credenc_tef TO {user}",
                                 "GRANT SELECT ON {db}.solucao_tef_credenc_tef TO {user}"}};

std::string Replaced(std::string text, const std::string& name, const std::string& value) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
        text.replace(at, name.size(), value);
    }
    return text;
}

class NonTransactionalTables : public testing::Test {
protected:
    // The host tables on MyISAM holding accreditors 1 to 7 and `links`.
    void ResetOnMyIsam(const std::vector<LinkRow>& links = {}) {
        testsupport::ResetHostTables(server, AccreditorsOneToSeven(), links);
        server.Exec("ALTER TABLE credenc_tef ENGINE = MyISAM");
        server.Exec("ALTER TABLE solucao_tef_credenc_tef ENGINE = MyISAM");
    }

    // A station logged in as `account`, which is made (or granted again) on the server. Table
    // grants outlive the tables, so they are given after the tables are made.
    std::unique_ptr<Station> StationOf(const Account& account) {
        const std::string user = std::string("'") + account.user + "'@'127.0.0.1'";
        server.Exec("CREATE USER IF NOT EXISTS " + user + " IDENTIFIED BY '" + account.password +
                    "'");
        for (const std::string& grant : account.grants) {
            server.Exec(Replaced(Replaced(grant, "{db}", server.Database()), "{user}", user));
        }
        return std::make_unique<Station>(server, account.user, account.password);
    }

    std::string FailedPress(Station& pressing) {
        try {
            RegisterAccreditor(pressing.query);
        } catch (const db::DatabaseError& error) {
            return error.what();
        }
        ADD_FAILURE() << "the press succeeded";
        return {};
    }

    TestServer& server = TestServer::Shared();
};

TEST_F(NonTransactionalTables, PressesAgainstAUniqueLinkKeyLeaveNoAccreditorRows) {
    // A link row flagged deleted still holds the unique key, so the lookup finds nothing while
    // the link insert can never succeed.
    ResetOnMyIsam({{.accreditorId = 3, .deleted = std::string(kFlaggedDeleted)}});
    server.Exec("ALTER TABLE solucao_tef_credenc_tef "
                "ADD UNIQUE KEY solucao_codigo_unico (solucao_tef_id, codigo)");
    const auto accreditors = AccreditorRows(server);
    const auto links = LinkRows(server);
    const auto clerk = StationOf(kClerk);
    for (int press = 1; press <= 3; ++press) {
        EXPECT_EQ(FailedPress(*clerk), "Duplicate entry '" + std::to_string(kTefSolution) + "-" +
                                           std::string(kAccreditorCode) +
                                           "' for key 'solucao_codigo_unico'")
            << "press " << press;
        EXPECT_EQ(AccreditorRows(server), accreditors) << "press " << press;
    }
    EXPECT_EQ(LinkRows(server), links);
}

TEST_F(NonTransactionalTables, ALinkInsertDeniedByPrivilegesLeavesNoAccreditorRow) {
    ResetOnMyIsam();
    const auto accreditors = AccreditorRows(server);
    const auto noLinks = StationOf(kNoLinks);
    EXPECT_EQ(FailedPress(*noLinks), "INSERT command denied to user 'sem_vinculo'@'127.0.0.1' for "
                                     "table `velmarotex`.`solucao_tef_credenc_tef`");
    EXPECT_EQ(AccreditorRows(server), accreditors);
    EXPECT_TRUE(LinkRows(server).empty());
}

TEST_F(NonTransactionalTables, ARemovalDeniedTooSaysWhichAccreditorRowStayed) {
    ResetOnMyIsam();
    const auto noRemoval = StationOf(kNoLinksNoRemoval);
    EXPECT_EQ(FailedPress(*noRemoval),
              "INSERT command denied to user 'so_credenciadora'@'127.0.0.1' for table "
              "`velmarotex`.`solucao_tef_credenc_tef`. " +
                  text::AccreditorLeftBehind(8));
    EXPECT_EQ(AccreditorRows(server).size(), 8u);
    EXPECT_EQ(AccreditorRows(server).back(), WrittenAccreditorRow(8));
    EXPECT_TRUE(LinkRows(server).empty());
}

TEST_F(NonTransactionalTables, OnANonTransactionalTableTheAccreditorRowStays) {
    // The application user may not remove rows: the row stays, and the error says so.
    testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    server.Exec("ALTER TABLE credenc_tef ENGINE = MyISAM");
    server.Exec("CREATE TRIGGER refuse_link BEFORE INSERT ON solucao_tef_credenc_tef FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vinculo recusado'");
    Station station(server);
    EXPECT_EQ(FailedPress(station), "vinculo recusado. " + text::AccreditorLeftBehind(8));
    EXPECT_EQ(AccreditorRows(server).size(), 8u);
    EXPECT_TRUE(LinkRows(server).empty());
}

TEST_F(NonTransactionalTables, TheRemovalTakesOnlyTheRowThisPressWrote) {
    // Without a primary key, rows may share an identifier or a name: an older accreditor of the
    // same name, and one of another name that the failing link insert writes under the same
    // identifier, must both stay.
    ResetOnMyIsam();
    server.Exec("ALTER TABLE credenc_tef DROP PRIMARY KEY");
    server.Exec("INSERT INTO credenc_tef (credenc_tef_id, nome, apagado) VALUES (3, '" +
                std::string(kAccreditorName) + "', 'N')");
    server.Exec("CREATE TRIGGER refuse_link BEFORE INSERT ON solucao_tef_credenc_tef FOR EACH ROW "
                "BEGIN "
                "INSERT INTO credenc_tef (credenc_tef_id, nome, apagado) "
                "VALUES (NEW.credenc_tef_id, 'OUTRA CREDENCIADORA', 'N'); "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vinculo recusado'; "
                "END");
    const auto clerk = StationOf(kClerk);
    std::vector<std::string> sent;
    clerk->connection.SetStatementObserver(
        [&](std::string_view statement) { sent.emplace_back(statement); });
    const auto before = server.Query("SELECT credenc_tef_id, nome FROM credenc_tef ORDER BY 1, 2");
    EXPECT_EQ(FailedPress(*clerk), "vinculo recusado");
    auto expected = before;
    expected.push_back({"8", "OUTRA CREDENCIADORA"});
    EXPECT_EQ(server.Query("SELECT credenc_tef_id, nome FROM credenc_tef ORDER BY 1, 2"), expected);
    EXPECT_NE(std::find(sent.begin(), sent.end(), AccreditorRemovalStatement(8)), sent.end());
}

} // namespace
} // namespace registration
