#include "registration/AccreditorStatus.h"

#include <gtest/gtest.h>

namespace registration {
namespace {

struct StatusCase {
    const char* name;
    AccreditorLookup lookup;
    const char* text;
};

class AccreditorStatusLine : public testing::TestWithParam<StatusCase> {};

TEST_P(AccreditorStatusLine, ReadsAsTheHostSystemsOperatorsKnowIt) {
    EXPECT_EQ(AccreditorStatusText(GetParam().lookup), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, AccreditorStatusLine,
    testing::Values(
        StatusCase{"NotFound", {false, 0}, "Credenciadora não cadastrada, clique no botão abaixo"},
        StatusCase{"Found", {true, 12}, "Credenciadora já cadastrada. Id: 12"},
        StatusCase{"FoundUnderZero", {true, 0}, "Credenciadora já cadastrada. Id: 0"},
        StatusCase{"FoundNegative", {true, -7}, "Credenciadora já cadastrada. Id: -7"},
        StatusCase{"NoGrouping", {true, 1234567}, "Credenciadora já cadastrada. Id: 1234567"}),
    [](const auto& info) { return info.param.name; });

TEST(AccreditorStatusLine, AfterCreationShowsTheNewIdentifier) {
    EXPECT_EQ(CreatedStatusText(8), "Id da credenciadora: 8");
    EXPECT_EQ(CreatedStatusText(-1), "Id da credenciadora: -1");
}

} // namespace
} // namespace registration
