// Each worst case that db/Waits.h states is what its waits add up to: a wait changed there fails
// here until the figure beside it, and the README's, say the same. (The relations the program
// relies on between the waits are static_asserts there, which fail the build itself.)

#include "db/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>

namespace db {
namespace {

struct WorstCase {
    const char* name;
    std::chrono::seconds stated;
    std::chrono::seconds addedUp;
};

void PrintTo(const WorstCase& worst, std::ostream* out) {
    *out << worst.name << ": stated " << worst.stated.count() << " s, the waits add up to "
         << worst.addedUp.count() << " s";
}

class AWorstCase : public testing::TestWithParam<WorstCase> {};

TEST_P(AWorstCase, IsWhatItsWaitsAddUpTo) {
    EXPECT_EQ(GetParam().stated.count(), GetParam().addedUp.count())
        << GetParam().name << " in db/Waits.h is not what its waits add up to";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, AWorstCase,
    testing::Values(
        WorstCase{"kWorstStart", kWorstStart, std::max(kConnectWait, kStatementWait)},
        WorstCase{"kWorstPress", kWorstPress, std::max(kConnectWait, kLockWait + kStatementWait)},
        WorstCase{"kLongestKeptOut", kLongestKeptOut, kLockWait + kServerWaitForStation}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace db
