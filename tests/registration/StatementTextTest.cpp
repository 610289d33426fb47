// The host system's statements, byte for byte: the one place that writes them out. Every other
// test refers to them, and to the accreditor, by name.

#include "registration/Accreditor.h"

#include "tests/support/TextCases.h"

#include <gtest/gtest.h>

#include <string>

namespace registration {
namespace {

using testsupport::TextCase;

class StatementText : public testing::TestWithParam<TextCase> {};

TEST_P(StatementText, IsTheHostSystemsStatement) {
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, StatementText,
    testing::Values(
        TextCase{"Lookup", std::string(kLookupStatement),
                 " SELECT credenc_tef_id FROM solucao_tef_credenc_tef WHERE solucao_tef_id = "
                 "1 AND codigo = \"206\" AND apagado <> \"S\" "},
        TextCase{"NextIdentifier", std::string(kNextIdStatement),
                 " SELECT (MAX(credenc_tef_id)+1) AS credenc_tef_id FROM credenc_tef "},
        TextCase{"AccreditorInsert", AccreditorInsertStatement(8),
                 " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    (8, "
                 "\"REDE (ELO BENEFICIOS)\", \"N\") "},
        TextCase{"AccreditorInsertOne", AccreditorInsertStatement(1),
                 " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    (1, "
                 "\"REDE (ELO BENEFICIOS)\", \"N\") "},
        TextCase{"AccreditorInsertWithoutGrouping", AccreditorInsertStatement(1234567),
                 " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    "
                 "(1234567, \"REDE (ELO BENEFICIOS)\", \"N\") "},
        TextCase{"AccreditorInsertNegative", AccreditorInsertStatement(-3),
                 " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    (-3, "
                 "\"REDE (ELO BENEFICIOS)\", \"N\") "},
        TextCase{"AccreditorInsertLargest", AccreditorInsertStatement(2147483647),
                 " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    "
                 "(2147483647, \"REDE (ELO BENEFICIOS)\", \"N\") "},
        TextCase{"LinkInsert", LinkInsertStatement(8),
                 " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, credenc_tef_id, "
                 "codigo, apagado)  VALUES    (1, 8, \"206\", \"N\") "},
        TextCase{"LinkInsertOne", LinkInsertStatement(1),
                 " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, credenc_tef_id, "
                 "codigo, apagado)  VALUES    (1, 1, \"206\", \"N\") "},
        TextCase{"LinkInsertWithoutGrouping", LinkInsertStatement(1234567),
                 " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, credenc_tef_id, "
                 "codigo, apagado)  VALUES    (1, 1234567, \"206\", \"N\") "},
        TextCase{"LinkInsertNegative", LinkInsertStatement(-3),
                 " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, credenc_tef_id, "
                 "codigo, apagado)  VALUES    (1, -3, \"206\", \"N\") "},
        TextCase{"LinkInsertLargest", LinkInsertStatement(2147483647),
                 " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, credenc_tef_id, "
                 "codigo, apagado)  VALUES    (1, 2147483647, \"206\", \"N\") "},
        TextCase{"Removal", AccreditorRemovalStatement(8),
                 "DELETE FROM credenc_tef WHERE credenc_tef_id = 8 AND nome = 'REDE (ELO "
                 "BENEFICIOS)' LIMIT 1"},
        TextCase{"RemovalNegative", AccreditorRemovalStatement(-3),
                 "DELETE FROM credenc_tef WHERE credenc_tef_id = -3 AND nome = 'REDE (ELO "
                 "BENEFICIOS)' LIMIT 1"}),
    [](const auto& info) { return info.param.name; });

TEST(StatementText, HasTheHostSystemsLengths) {
    EXPECT_EQ(kLookupStatement.size(), 115u);
    EXPECT_EQ(kNextIdStatement.size(), 67u);
    EXPECT_EQ(AccreditorInsertStatement(8).size(), 72u + 1u + 32u);
    EXPECT_EQ(LinkInsertStatement(8).size(), 105u + 1u + 14u);
}

} // namespace
} // namespace registration
