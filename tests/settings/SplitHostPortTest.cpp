#include "settings/SplitHostPort.h"

#include <gtest/gtest.h>

#include <ostream>

namespace settings {

void PrintTo(const HostPort& split, std::ostream* out) {
    *out << "host \"" << split.host << "\", port " << split.port;
}

namespace {

struct SplitCase {
    const char* name;
    const char* address;
    HostPort expected;
};

void PrintTo(const SplitCase& split, std::ostream* out) {
    *out << split.name;
}

class SplitHostPortSplits : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitHostPortSplits, IntoHostAndPort) {
    EXPECT_EQ(SplitHostPort(GetParam().address), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SplitHostPortSplits,
    testing::Values(SplitCase{"AddressAndPort", "192.168.0.10:3307", {"192.168.0.10", 3307}},
                    SplitCase{"NoPort", "dbserver", {"dbserver", 3306}},
                    SplitCase{"EmptyPort", "dbserver:", {"dbserver", 3306}},
                    SplitCase{"LetterEndsTheDigits", "dbserver:33a", {"dbservera", 33}},
                    SplitCase{"SecondColonSkipped", "a:12:34", {"a:12:34", 1234}},
                    SplitCase{"Empty", "", {"", 3306}},
                    SplitCase{"EveryColonRemovedWithoutDigits", "a:b:c", {"abc", 3306}},
                    SplitCase{"EveryOccurrenceRemoved", "h:1x:1", {"hx", 1}},
                    SplitCase{"TooLargeForInt32", "dbserver:2147483648", {"dbserver", 3306}},
                    SplitCase{"LargestInt32", "dbserver:2147483647", {"dbserver", 2147483647}},
                    SplitCase{"NoRangeTest", "dbserver:99999", {"dbserver", 99999}},
                    SplitCase{"LeadingZeros", "dbserver:003307", {"dbserver", 3307}},
                    SplitCase{"ColonFirst", ":3307", {"", 3307}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace settings
