#include "registration/AccreditorCreation.h"
#include "registration/AccreditorLookup.h"

#include <gtest/gtest.h>

namespace registration {
namespace {

TEST(StatementText, LookupAndNextIdentifierAreTheHostSystemsStatements) {
    EXPECT_EQ(kLookupStatement.size(), 115u);
    EXPECT_EQ(kLookupStatement, " SELECT credenc_tef_id FROM solucao_tef_credenc_tef WHERE "
                                "solucao_tef_id = 1 AND codigo = \"206\" AND apagado <> \"S\" ");
    EXPECT_EQ(kNextIdStatement.size(), 67u);
    EXPECT_EQ(kNextIdStatement,
              " SELECT (MAX(credenc_tef_id)+1) AS credenc_tef_id FROM credenc_tef ");
}

TEST(StatementText, InsertsSpellTheIdentifierInPlainDecimal) {
    const std::string accreditorPrefix =
        " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    (";
    const std::string linkPrefix = " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, "
                                   "credenc_tef_id, codigo, apagado)  VALUES    (1, ";
    ASSERT_EQ(accreditorPrefix.size(), 72u);
    ASSERT_EQ(linkPrefix.size(), 105u);
    for (const int32_t id : {8, 1, 1234567, -3, 2147483647}) {
        const std::string decimal = std::to_string(id);
        EXPECT_EQ(AccreditorInsertStatement(id),
                  accreditorPrefix + decimal + ", \"REDE (ELO BENEFICIOS)\", \"N\") ");
        EXPECT_EQ(LinkInsertStatement(id), linkPrefix + decimal + ", \"206\", \"N\") ");
    }
    EXPECT_EQ(AccreditorInsertStatement(8).size(), 72u + 1u + 32u);
    EXPECT_EQ(LinkInsertStatement(8).size(), 105u + 1u + 14u);
}

} // namespace
} // namespace registration
