#include "strings/Utf8Repair.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace strings {
namespace {

struct RepairCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

void PrintTo(const RepairCase& repair, std::ostream* out) {
    *out << repair.name;
}

class RepairedText : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairedText, IsValidUtf8WithEveryCharacterKept) {
    EXPECT_EQ(RepairedUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, RepairedText,
    testing::Values(
        RepairCase{"Utf8StaysAsItIs", "Acesso negado para o usuário",
                   "Acesso negado para o usuário"},
        RepairCase{"Latin1IsRead", "Acesso negado para o usu\xE1rio 'caixa'",
                   "Acesso negado para o usuário 'caixa'"},
        RepairCase{"Windows1252PunctuationIsRead", "\x93tabela\x94 \x80 \x85", "“tabela” € …"},
        RepairCase{"CodesWindowsLeavesUndefinedKeepTheirValue", "a\x81z", "a\u0081z"},
        RepairCase{"Latin1EndingInALeadByteIsRead", "caf\xE9", "café"},
        RepairCase{"ACharacterCutInsideTheTextMakesItWindows1252", "host 'ab\xC3\xA1\xC3' (-2)",
                   "host 'abÃ¡Ã' (-2)"},
        RepairCase{"ACharacterCutAtTheEndIsDropped", "'\xE2\x82\xAC\xE2\x82", "'€"},
        RepairCase{"Latin1BesideAWholeCharacterIsStillRead", "\xC3\xA1 usu\xE1rio \x80",
                   "Ã¡ usuário €"},
        RepairCase{"Latin1HoldingOneUtf8PairKeepsAllItsLetters", "N\xC3\xBA usu\xE1rio",
                   "NÃº usuário"},
        RepairCase{"ACutCharacterBesideLatin1IsNotDropped", "usu\xE1rio \xC3\xA1\xE2\x82",
                   "usuário Ã¡â‚"},
        // Well-formed at the edges of what RFC 3629 allows: U+D7FF, U+E000, U+10FFFF.
        RepairCase{"TheLastCharactersBeforeAndAfterTheSurrogatesAndTheLastOfAll",
                   "\xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF",
                   "\xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF"},
        RepairCase{"ASurrogateIsNoUtf8", "\xC3\xA1 \xED\xA0\x80", "Ã¡ í\u00A0€"},
        RepairCase{"AnOverlongFormIsNoUtf8", "\xC3\xA1 \xE0\x80\xAF \xF0\x80\x80\xAF",
                   "Ã¡ à€¯ ð€€¯"},
        RepairCase{"AnOverlongTwoByteFormIsNoUtf8", "\xC3\xA1 \xC1\xBF", "Ã¡ Á¿"},
        RepairCase{"ACodePointAboveTheLastIsNoUtf8", "\xC3\xA1 \xF4\x90\x80\x80", "Ã¡ ô\u0090€€"},
        RepairCase{"ALeadByteOfNoCharacterIsNoUtf8", "\xC3\xA1 \xF5\x80\x80\x80", "Ã¡ õ€€€"},
        RepairCase{"AnEndThatNoCharacterStartsWithIsNoCutCharacter", "\xC3\xA1 \xED\xA0",
                   "Ã¡ í\u00A0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace strings
