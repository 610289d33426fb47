#pragma once

#include "strings/CompileTimeText.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The accreditor this program registers, as the host system records it, and the host system's
// statements that carry it, composed here from it while compiling. Needs nothing but the
// standard library, so that programs outside the build's libraries can use it too.
namespace registration {

// Its row in credenc_tef holds its name; its link row in solucao_tef_credenc_tef ties it to the
// TEF solution under its code.
inline constexpr std::string_view kAccreditorName = "REDE (ELO BENEFICIOS)";
inline constexpr std::string_view kAccreditorCode = "206";
inline constexpr int32_t kTefSolution = 1;
// The host system's apagado flags: a row flagged deleted, and the flag of a row in use.
inline constexpr std::string_view kFlaggedDeleted = "S";
inline constexpr std::string_view kNotDeleted = "N";

// Each of them is written into the statements as it stands, inside quotes.
constexpr bool FitsInsideQuotes(std::string_view text) {
    return text.find_first_of("'\"\\") == std::string_view::npos;
}
static_assert(FitsInsideQuotes(kAccreditorName) && FitsInsideQuotes(kAccreditorCode) &&
              FitsInsideQuotes(kFlaggedDeleted) && FitsInsideQuotes(kNotDeleted));

// The columns each insert sets, in the order of its values.
inline constexpr std::array<std::string_view, 3> kAccreditorInsertColumns{"credenc_tef_id", "nome",
                                                                          "apagado"};
inline constexpr std::array<std::string_view, 4> kLinkInsertColumns{
    "solucao_tef_id", "credenc_tef_id", "codigo", "apagado"};

namespace statement_parts {

inline constexpr std::string_view kTefSolutionDigits = strings::kDecimal<kTefSolution>;

inline constexpr std::array<std::string_view, 7> kLookup{
    " SELECT credenc_tef_id FROM solucao_tef_credenc_tef WHERE solucao_tef_id = ",
    kTefSolutionDigits,
    " AND codigo = \"",
    kAccreditorCode,
    "\" AND apagado <> \"",
    kFlaggedDeleted,
    "\" "};

inline constexpr std::array<std::string_view, 7> kAccreditorInsertOpening{
    " INSERT INTO credenc_tef    (",
    kAccreditorInsertColumns[0],
    ", ",
    kAccreditorInsertColumns[1],
    ", ",
    kAccreditorInsertColumns[2],
    ")  VALUES    ("};
inline constexpr std::array<std::string_view, 5> kAccreditorInsertClosing{
    ", \"", kAccreditorName, "\", \"", kNotDeleted, "\") "};

inline constexpr std::array<std::string_view, 11> kLinkInsertOpening{
    " INSERT INTO solucao_tef_credenc_tef    (",
    kLinkInsertColumns[0],
    ", ",
    kLinkInsertColumns[1],
    ", ",
    kLinkInsertColumns[2],
    ", ",
    kLinkInsertColumns[3],
    ")  VALUES    (",
    kTefSolutionDigits,
    ", "};
inline constexpr std::array<std::string_view, 5> kLinkInsertClosing{", \"", kAccreditorCode,
                                                                    "\", \"", kNotDeleted, "\") "};

inline constexpr std::string_view kRemovalOpening =
    "DELETE FROM credenc_tef WHERE credenc_tef_id = ";
inline constexpr std::array<std::string_view, 3> kRemovalClosing{" AND nome = '", kAccreditorName,
                                                                 "' LIMIT 1"};

inline std::string WithIdentifier(std::string_view opening, int32_t id, std::string_view closing) {
    return std::string(opening) + std::to_string(id) + std::string(closing);
}

} // namespace statement_parts

// The accreditor's link rows that are not flagged deleted, each with its accreditor identifier.
inline constexpr std::string_view kLookupStatement = strings::kJoined<statement_parts::kLookup>;

// The highest accreditor identifier plus one, as credenc_tef_id; NULL in an empty table.
inline constexpr std::string_view kNextIdStatement =
    " SELECT (MAX(credenc_tef_id)+1) AS credenc_tef_id FROM credenc_tef ";

// Writes the accreditor row under `id`.
inline std::string AccreditorInsertStatement(int32_t id) {
    return statement_parts::WithIdentifier(
        strings::kJoined<statement_parts::kAccreditorInsertOpening>, id,
        strings::kJoined<statement_parts::kAccreditorInsertClosing>);
}

// Writes its link row for accreditor `id`.
inline std::string LinkInsertStatement(int32_t id) {
    return statement_parts::WithIdentifier(strings::kJoined<statement_parts::kLinkInsertOpening>,
                                           id,
                                           strings::kJoined<statement_parts::kLinkInsertClosing>);
}

// Removes the one row that AccreditorInsertStatement(id) wrote, by identifier and name.
inline std::string AccreditorRemovalStatement(int32_t id) {
    return statement_parts::WithIdentifier(statement_parts::kRemovalOpening, id,
                                           strings::kJoined<statement_parts::kRemovalClosing>);
}

} // namespace registration
