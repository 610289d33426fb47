#include "registration/AccreditorLookup.h"

#include "db/DatabaseError.h"
#include "registration/Accreditor.h"
#include "tests/support/HostTables.h"
#include "tests/support/RegistrationPrinters.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <ostream>

namespace registration {
namespace {

using testsupport::AccreditorRow;
using testsupport::LinkRow;
using testsupport::TestServer;

struct LookupCase {
    const char* name;
    std::vector<AccreditorRow> accreditors;
    std::vector<LinkRow> links;
    LinkRowLookup expected;
};

void PrintTo(const LookupCase& lookup, std::ostream* out) {
    *out << lookup.name;
}

const std::string kDeletedFlag(kFlaggedDeleted);
// A code that holds this accreditor's as its start.
const std::string kLongerCode = std::string(kAccreditorCode) + "0";

class AccreditorLookupFinds : public testing::TestWithParam<LookupCase> {
protected:
    TestServer& server = TestServer::Shared();
    testsupport::Station station{server};
    db::TMyQuery& query = station.query;
};

TEST_P(AccreditorLookupFinds, TheAccreditorsLinkRowInUse) {
    testsupport::ResetHostTables(server, GetParam().accreditors, GetParam().links);
    EXPECT_EQ(GetAccreditorId(query), GetParam().expected);
    EXPECT_FALSE(query.Active()) << "the query is closed after the lookup";
}

INSTANTIATE_TEST_SUITE_P(
    HostTables, AccreditorLookupFinds,
    testing::Values(
        LookupCase{"NoLinkRow", {{1, "CIELO"}}, {}, {false, 0}},
        LookupCase{
            "FlaggedDeleted", {}, {{.accreditorId = 5, .deleted = kDeletedFlag}}, {false, 0}},
        LookupCase{"FlagNull", {}, {{.accreditorId = 5, .deleted = std::nullopt}}, {false, 0}},
        LookupCase{
            "OtherSolution", {}, {{.solution = kTefSolution + 1, .accreditorId = 5}}, {false, 0}},
        LookupCase{"OtherCode", {}, {{.accreditorId = 5, .code = kLongerCode}}, {false, 0}},
        LookupCase{"LinkWithoutAccreditorRow", {}, {{.accreditorId = 12}}, {true, 12}},
        LookupCase{"IdentifierZero", {}, {{.accreditorId = 0}}, {true, 0}},
        LookupCase{"NegativeIdentifier", {}, {{.accreditorId = -4}}, {true, -4}},
        LookupCase{"NullIdentifier", {}, {{.accreditorId = std::nullopt}}, {true, 0}},
        LookupCase{"OtherFlagCounts", {}, {{.accreditorId = 9, .deleted = "X"}}, {true, 9}},
        LookupCase{"TwoMatchingRowsFirstCounts",
                   {},
                   {{.accreditorId = 3, .deleted = kDeletedFlag},
                    {.accreditorId = 7},
                    {.accreditorId = 4}},
                   {true, 7}}),
    [](const auto& info) { return info.param.name; });

TEST_F(AccreditorLookupFinds, PassesAMissingTableErrorOnWithTheQueryClosed) {
    server.Exec("DROP TABLE IF EXISTS solucao_tef_credenc_tef");
    EXPECT_THROW(GetAccreditorId(query), db::DatabaseError);
    EXPECT_FALSE(query.Active());
}

} // namespace
} // namespace registration
