#include "registration/AccreditorLookup.h"

#include "db/DatabaseError.h"
#include "tests/support/HostTables.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

namespace registration {
namespace {

using testsupport::AccreditorRow;
using testsupport::LinkRow;
using testsupport::TestServer;

struct LookupCase {
    const char* name;
    std::vector<AccreditorRow> accreditors;
    std::vector<LinkRow> links;
    AccreditorLookup expected;
};

class AccreditorLookupFinds : public testing::TestWithParam<LookupCase> {
protected:
    TestServer& server = TestServer::Shared();
    testsupport::Station station{server};
    db::TMyQuery& query = station.query;
};

TEST_P(AccreditorLookupFinds, TheLinkRowOfSolutionOneUnderCode206) {
    testsupport::ResetHostTables(server, GetParam().accreditors, GetParam().links);
    EXPECT_EQ(GetAccreditorId(query), GetParam().expected);
    EXPECT_FALSE(query.Active()) << "the query is closed after the lookup";
}

INSTANTIATE_TEST_SUITE_P(
    HostTables, AccreditorLookupFinds,
    testing::Values(LookupCase{"NoLinkRow", {{1, "CIELO"}}, {}, {false, 0}},
                    LookupCase{"FlaggedDeleted", {}, {{1, 5, "206", "S"}}, {false, 0}},
                    LookupCase{"FlagNull", {}, {{1, 5, "206", std::nullopt}}, {false, 0}},
                    LookupCase{"OtherSolution", {}, {{2, 5, "206", "N"}}, {false, 0}},
                    LookupCase{"OtherCode", {}, {{1, 5, "205", "N"}}, {false, 0}},
                    LookupCase{"LinkWithoutAccreditorRow", {}, {{1, 12, "206", "N"}}, {true, 12}},
                    LookupCase{"IdentifierZero", {}, {{1, 0, "206", "N"}}, {true, 0}},
                    LookupCase{"NegativeIdentifier", {}, {{1, -4, "206", "N"}}, {true, -4}},
                    LookupCase{"NullIdentifier", {}, {{1, std::nullopt, "206", "N"}}, {true, 0}},
                    LookupCase{"OtherFlagCounts", {}, {{1, 9, "206", "X"}}, {true, 9}},
                    LookupCase{"TwoMatchingRowsFirstCounts",
                               {},
                               {{1, 3, "206", "S"}, {1, 7, "206", "N"}, {1, 4, "206", "N"}},
                               {true, 7}}),
    [](const auto& info) { return info.param.name; });

TEST_F(AccreditorLookupFinds, PassesAMissingTableErrorOnWithTheQueryClosed) {
    server.Exec("DROP TABLE IF EXISTS solucao_tef_credenc_tef");
    EXPECT_THROW(GetAccreditorId(query), db::DatabaseError);
    EXPECT_FALSE(query.Active());
}

} // namespace
} // namespace registration
