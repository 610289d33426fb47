// How a press tells a warning about a column it writes from one about any other column: by the
// column's name as the servers quote it in their warnings.

#include "sharedserver/StatementRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sharedserver {
namespace {

// A warning's text, the bare column name looked for in it, and whether the text names that column.
struct WarningCase {
    const char* name;
    std::string message;
    std::string column;
    bool names;
};

void PrintTo(const WarningCase& warning, std::ostream* out) {
    *out << warning.name;
}

// The text alone is judged, so these cases need no server.
class WarningText : public testing::TestWithParam<WarningCase> {};

TEST_P(WarningText, NamesTheColumnAsTheServersQuoteIt) {
    EXPECT_EQ(WarningNamesColumn(GetParam().message, GetParam().column), GetParam().names);
}

// A match needs the whole name between two quotes of the same kind, ' or `, in upper or lower
// case; the words around it may be in any language. In a full name the last part counts, so
// `velmarotex`.`credenc_tef`.`nome` names nome. In 'credenc_tef_id' an underscore and not a quote
// follows credenc_tef, so that name is not matched. The last case ends right after the name, where
// there is no closing quote left to read.
INSTANTIATE_TEST_SUITE_P(
    Servers, WarningText,
    testing::Values(
        WarningCase{"Truncated", "Data truncated for column 'nome' at row 1", "nome", true},
        WarningCase{"OtherCase", "Out of range value for column 'CREDENC_TEF_ID' at row 1",
                    "credenc_tef_id", true},
        WarningCase{"MariaDbsFullName",
                    "Incorrect integer value: 'x' for column `velmarotex`.`credenc_tef`.`nome` "
                    "at row 1",
                    "nome", true},
        WarningCase{"PortugueseMessages", "Dados truncados na coluna 'codigo' na linha 1", "codigo",
                    true},
        WarningCase{"AnotherColumn", "Field 'cnpj' doesn't have a default value", "nome", false},
        WarningCase{"ALongerNameHoldingIt", "Data truncated for column 'nome_fantasia' at row 1",
                    "nome", false},
        WarningCase{"ATableOfThatName", "Out of range value for column 'credenc_tef_id' at row 1",
                    "credenc_tef", false},
        WarningCase{"MismatchedQuotes", "Data truncated for column 'nome` at row 1", "nome", false},
        WarningCase{"QuoteAtTheEnd", "Data truncated for column 'nome", "nome", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sharedserver
