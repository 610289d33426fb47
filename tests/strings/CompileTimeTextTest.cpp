#include "strings/CompileTimeText.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

namespace strings {
namespace {

constexpr std::array<std::string_view, 4> kParts{"a = ", "", "'b'", " ;"};
constexpr std::array<std::string_view, 1> kOnePart{"one"};

TEST(CompileTimeText, JoinsThePartsInOrder) {
    EXPECT_EQ(kJoined<kParts>, "a = 'b' ;");
    EXPECT_EQ(kJoined<kOnePart>, "one");
    static_assert(kJoined<kParts>.size() == 9);
}

TEST(CompileTimeText, WritesNumbersAsToStringDoes) {
    EXPECT_EQ(kDecimal<0>, std::to_string(0));
    EXPECT_EQ(kDecimal<1>, std::to_string(1));
    EXPECT_EQ(kDecimal<10>, std::to_string(10));
    EXPECT_EQ(kDecimal<-206>, std::to_string(-206));
    EXPECT_EQ(kDecimal<2147483647>, std::to_string(2147483647));
    EXPECT_EQ(kDecimal<LLONG_MIN>, std::to_string(LLONG_MIN));
}

} // namespace
} // namespace strings
