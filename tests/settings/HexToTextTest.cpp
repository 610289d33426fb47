#include "settings/HexToText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace settings {
namespace {

struct DecodeCase {
    const char* name;
    const char* hex;
    const char* text;
};

void PrintTo(const DecodeCase& decode, std::ostream* out) {
    *out << decode.name;
}

class HexToTextDecodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(HexToTextDecodes, ToThePlainValue) {
    EXPECT_EQ(HexToText(GetParam().hex), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HexToTextDecodes,
    testing::Values(DecodeCase{"Address", "3132372E302E302E31", "127.0.0.1"},
                    DecodeCase{"AddressWithPort", "6C6F63616C686F73743A33333036", "localhost:3306"},
                    DecodeCase{"UpperCaseColon", "3A", ":"},
                    DecodeCase{"LowerCaseColon", "3a", ":"}, DecodeCase{"MixedCase", "4a6B", "Jk"},
                    DecodeCase{"OddDigitDropped", "41424", "AB"},
                    DecodeCase{"SingleDigit", "4", ""}, DecodeCase{"Empty", "", ""},
                    DecodeCase{"Latin1AsUtf8", "E9FF80", "\xC3\xA9\xC3\xBF\xC2\x80"}),
    [](const auto& info) { return info.param.name; });

TEST(HexToText, KeepsEmbeddedNulCodes) {
    EXPECT_EQ(HexToText("004100"), std::string("\0A\0", 3));
}

struct MalformedCase {
    const char* name;
    std::string hex;
};

void PrintTo(const MalformedCase& malformed, std::ostream* out) {
    *out << malformed.name;
}

class HexToTextRejects : public testing::TestWithParam<MalformedCase> {};

TEST_P(HexToTextRejects, TheWholeValue) {
    EXPECT_THROW(HexToText(GetParam().hex), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(Values, HexToTextRejects,
                         testing::Values(MalformedCase{"FirstPairBad", "4G41"},
                                         MalformedCase{"LastPairBad", "41424G"},
                                         MalformedCase{"Blank", "4 41"},
                                         MalformedCase{"Sign", "+1"},
                                         MalformedCase{"NulByte", std::string("4\0", 2)},
                                         MalformedCase{"AccentedCharacter", "41\xC3\xA9"
                                                                            "1"}),
                         [](const auto& info) { return info.param.name; });

TEST(HexToText, CountsPairsInCharactersNotBytes) {
    // Three characters make one pair and a dropped odd one, though they take four bytes.
    EXPECT_EQ(HexToText("41\xC3\xA9"), "A");
}

} // namespace
} // namespace settings
