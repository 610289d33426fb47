#include "text/Utf8Repair.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace text {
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
    testing::Values(RepairCase{"Utf8StaysAsItIs", "Acesso negado para o usuário",
                               "Acesso negado para o usuário"},
                    RepairCase{"Latin1IsRead", "Acesso negado para o usu\xE1rio 'caixa'",
                               "Acesso negado para o usuário 'caixa'"},
                    RepairCase{"Windows1252PunctuationIsRead", "\x93tabela\x94 \x80 \x85",
                               "“tabela” € …"},
                    RepairCase{"CodesWindowsLeavesUndefinedKeepTheirValue", "a\x81z", "a\u0081z"},
                    RepairCase{"Latin1EndingInALeadByteIsRead", "caf\xE9", "café"},
                    RepairCase{"ACharacterCutInsideTheTextIsDropped", "host 'ab\xC3\xA1\xC3' (-2)",
                               "host 'abá' (-2)"},
                    RepairCase{"ACharacterCutAtTheEndIsDropped", "'\xE2\x82\xAC\xE2\x82", "'€"},
                    RepairCase{"Latin1BesideAWholeCharacterIsStillRead", "\xC3\xA1 usu\xE1rio \x80",
                               "Ã¡ usuário €"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace text
