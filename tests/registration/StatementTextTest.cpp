// The host system's statements, byte for byte: the one place that writes them out. Every other
// test refers to them, and to the accreditor, by name. Each statement is written once, with
// {id} where the identifier goes and {name} for the accreditor's name, and made with each of the
// identifiers below.

#include "registration/Accreditor.h"

#include "tests/support/TextCases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

namespace registration {
namespace {

using testsupport::TextCase;

// The accreditor's name as the host system writes it.
constexpr std::string_view kWrittenName = "REDE (ELO BENEFICIOS)";

TEST(AccreditorName, IsTheHostSystemsOwn) {
    EXPECT_EQ(kAccreditorName, kWrittenName);
}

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
                 " SELECT (MAX(credenc_tef_id)+1) AS credenc_tef_id FROM credenc_tef "}),
    [](const auto& info) { return std::string(info.param.name); });

// A statement made with an identifier, and how it reads.
struct StatementCase {
    const char* name;
    std::string (*make)(int32_t id);
    std::string_view written;
};

// An identifier, and how it reads in a statement.
struct IdentifierCase {
    const char* name;
    int32_t id;
    std::string_view written;
};

void PrintTo(const StatementCase& statement, std::ostream* out) {
    *out << statement.name;
}

void PrintTo(const IdentifierCase& identifier, std::ostream* out) {
    *out << identifier.name;
}

std::string Replaced(std::string text, std::string_view placeholder, std::string_view value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

class StatementWithIdentifier
    : public testing::TestWithParam<std::tuple<StatementCase, IdentifierCase>> {};

TEST_P(StatementWithIdentifier, IsTheHostSystemsStatement) {
    const auto& [statement, identifier] = GetParam();
    const std::string expected =
        Replaced(Replaced(std::string(statement.written), "{id}", identifier.written), "{name}",
                 kWrittenName);
    EXPECT_EQ(statement.make(identifier.id), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, StatementWithIdentifier,
    testing::Combine(
        testing::Values(
            StatementCase{"AccreditorInsert", AccreditorInsertStatement,
                          " INSERT INTO credenc_tef    (credenc_tef_id, nome, apagado)  VALUES    "
                          "({id}, \"{name}\", \"N\") "},
            StatementCase{"LinkInsert", LinkInsertStatement,
                          " INSERT INTO solucao_tef_credenc_tef    (solucao_tef_id, "
                          "credenc_tef_id, codigo, apagado)  VALUES    (1, {id}, \"206\", \"N\") "},
            StatementCase{"Removal", AccreditorRemovalStatement,
                          "DELETE FROM credenc_tef WHERE credenc_tef_id = {id} AND nome = "
                          "'{name}' LIMIT 1"}),
        testing::Values(IdentifierCase{"Eight", 8, "8"}, IdentifierCase{"One", 1, "1"},
                        IdentifierCase{"WithoutGrouping", 1234567, "1234567"},
                        IdentifierCase{"Negative", -3, "-3"},
                        IdentifierCase{"Largest", 2147483647, "2147483647"})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST(StatementText, HasTheHostSystemsLengths) {
    EXPECT_EQ(kLookupStatement.size(), 115u);
    EXPECT_EQ(kNextIdStatement.size(), 67u);
    // The accreditor insert's suffix: 11 characters around the name.
    EXPECT_EQ(AccreditorInsertStatement(8).size(), 72u + 1u + (11u + kWrittenName.size()));
    EXPECT_EQ(LinkInsertStatement(8).size(), 105u + 1u + 14u);
}

} // namespace
} // namespace registration
