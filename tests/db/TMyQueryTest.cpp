#include "db/TMyQuery.h"

#include "db/DatabaseError.h"
#include "db/TMyConnection.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <ostream>

namespace db {
namespace {

using testsupport::TestServer;

class TMyQueryOnServer : public testing::Test {
protected:
    void Open(const std::string& sql) {
        query.SetSQL(sql);
        query.Open();
    }

    TestServer& server = TestServer::Shared();
    testsupport::Station station{server};
    TMyConnection& connection = station.connection;
    TMyQuery& query = station.query;
};

TEST_F(TMyQueryOnServer, OpensOnTheFirstRowAndWalksTheRest) {
    Open("SELECT 7 AS n UNION ALL SELECT 8 UNION ALL SELECT 9");
    EXPECT_TRUE(query.Active());
    std::vector<int32_t> seen;
    for (; !query.Eof(); query.Next()) {
        seen.push_back(query.FieldAsInteger("N"));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{7, 8, 9}));
}

struct IntegerCase {
    const char* name;
    const char* select;
    int32_t expected;
};

void PrintTo(const IntegerCase& integer, std::ostream* out) {
    *out << integer.name;
}

class TMyQueryReadsIntegers : public TMyQueryOnServer,
                              public testing::WithParamInterface<IntegerCase> {};

TEST_P(TMyQueryReadsIntegers, AsThirtyTwoBits) {
    Open(GetParam().select);
    EXPECT_EQ(query.FieldAsInteger("v"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TMyQueryReadsIntegers,
    testing::Values(IntegerCase{"Positive", "SELECT 12 AS v", 12},
                    IntegerCase{"Negative", "SELECT -5 AS v", -5},
                    IntegerCase{"Null", "SELECT NULL AS v", 0},
                    IntegerCase{"NoRow", "SELECT 1 AS v FROM DUAL WHERE 1 = 0", 0},
                    IntegerCase{"LargestInt32", "SELECT 2147483647 AS v", 2147483647},
                    IntegerCase{"SmallestInt32", "SELECT -2147483648 AS v", -2147483647 - 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(TMyQueryOnServer, RefusesValuesThatAreNoThirtyTwoBitInteger) {
    Open("SELECT 2147483648 AS big, 'abc' AS word, 1.5 AS fraction");
    EXPECT_THROW(query.FieldAsInteger("big"), DatabaseError);
    EXPECT_THROW(query.FieldAsInteger("word"), DatabaseError);
    EXPECT_THROW(query.FieldAsInteger("fraction"), DatabaseError);
}

TEST_F(TMyQueryOnServer, RefusesAnUnknownColumnOrAClosedQuery) {
    Open("SELECT 1 AS v");
    EXPECT_THROW(query.FieldAsInteger("other"), DatabaseError);
    query.Close();
    EXPECT_FALSE(query.Active());
    EXPECT_THROW(query.FieldAsInteger("v"), DatabaseError);
}

TEST_F(TMyQueryOnServer, OpenWantsRowsAndExecuteTakesAnyStatement) {
    query.SetSQL("DO 1");
    EXPECT_THROW(query.Open(), DatabaseError);
    EXPECT_FALSE(query.Active());
    EXPECT_NO_THROW(query.Execute());
    query.SetSQL("SELECT 1");
    EXPECT_NO_THROW(query.Execute());
}

TEST_F(TMyQueryOnServer, StatementErrorsCarryTheServersMessage) {
    query.SetSQL("SELECT * FROM no_such_table");
    try {
        query.Open();
        FAIL() << "opened";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.Code(), 1146u);
        EXPECT_STREQ(error.what(), "Table 'velmarotex.no_such_table' doesn't exist");
    }
    EXPECT_TRUE(connection.Connected()) << "a rejected statement keeps the session";
}

TEST_F(TMyQueryOnServer, ReadsTextAndNullAsTheyCame) {
    Open("SELECT 'Benefícios' AS name, NULL AS nothing");
    EXPECT_EQ(query.FieldAsText("name"), "Benefícios");
    EXPECT_EQ(query.FieldAsText("nothing"), std::nullopt);
}

} // namespace
} // namespace db
