#include "registration/AccreditorStatus.h"

#include "tests/support/RegistrationPrinters.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace registration {
namespace {

struct StatusCase {
    const char* name;
    LinkRowLookup lookup;
    std::string text;
};

void PrintTo(const StatusCase& status, std::ostream* out) {
    *out << status.name;
}

class AccreditorStatusLine : public testing::TestWithParam<StatusCase> {};

TEST_P(AccreditorStatusLine, ReadsAsTheHostSystemsOperatorsKnowIt) {
    EXPECT_EQ(AccreditorStatusText(GetParam().lookup), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, AccreditorStatusLine,
    testing::Values(StatusCase{"NotFound", {false, 0}, std::string(text::kNotRegisteredStatus)},
                    StatusCase{"Found", {true, 12}, text::AlreadyRegisteredStatus(12)},
                    StatusCase{"FoundUnderZero", {true, 0}, text::AlreadyRegisteredStatus(0)},
                    StatusCase{"FoundNegative", {true, -7}, text::AlreadyRegisteredStatus(-7)},
                    StatusCase{
                        "NoGrouping", {true, 1234567}, text::AlreadyRegisteredStatus(1234567)}),
    [](const auto& info) { return info.param.name; });

TEST(AccreditorStatusLine, AfterCreationShowsTheNewIdentifier) {
    EXPECT_EQ(CreatedStatusText(8), text::CreatedStatus(8));
    EXPECT_EQ(CreatedStatusText(-1), text::CreatedStatus(-1));
}

} // namespace
} // namespace registration
