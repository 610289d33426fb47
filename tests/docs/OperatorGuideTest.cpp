// The operator's guide (docs/LEIA-ME.md) has a line for every text of text/OperatorTexts.h that
// the operator can read: the text's fixed parts, in their order, on one row of one of its tables,
// the parts that a text is made with standing for its values. The header is read as well, so that
// a text added to it fails here until it is listed below, and so until the guide explains it.
// The guide's copies of the accreditor, of the host system's folders and of the waits are checked
// as well.

#include "text/OperatorTexts.h"

#include "db/LoginMethods.h"
#include "db/Waits.h"
#include "registration/Accreditor.h"
#include "settings/ConnectionFile.h"
#include "tests/docs/Documents.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace text {
namespace {

// What the texts below are made with: they stand for the values, and are no part of any text or
// of the guide.
constexpr std::string_view kValue = "\x1F";
constexpr int32_t kNumber = 2123456789;

struct GuideText {
    // As text/OperatorTexts.h names it.
    const char* name;
    // Made with kValue and kNumber for its values.
    std::string text;
};

void PrintTo(const GuideText& guideText, std::ostream* out) {
    *out << guideText.name;
}

const std::vector<GuideText> kTextsTheOperatorReads{
    {"kWindowCaption", std::string(kWindowCaption)},
    {"kButtonCaption", std::string(kButtonCaption)},
    {"kNotRegisteredStatus", std::string(kNotRegisteredStatus)},
    {"AlreadyRegisteredStatus", AlreadyRegisteredStatus(kNumber)},
    {"CreatedStatus", CreatedStatus(kNumber)},
    {"kNoConnectionFileStatus", std::string(kNoConnectionFileStatus)},
    {"kWarningCaption", std::string(kWarningCaption)},
    {"kSuccessCaption", std::string(kSuccessCaption)},
    {"kNoConnectionFileMessage", std::string(kNoConnectionFileMessage)},
    {"kAlreadyRegisteredMessage", std::string(kAlreadyRegisteredMessage)},
    {"kCreatedMessage", std::string(kCreatedMessage)},
    {"kUnknownError", std::string(kUnknownError)},
    {"WindowNotMade", WindowNotMade(kValue)},
    {"kUnknownReason", std::string(kUnknownReason)},
    {"SystemErrorNumber", SystemErrorNumber(static_cast<unsigned long>(kNumber))},
    {"NulInConnectionValue", NulInConnectionValue(kValue)},
    {"ConnectionFileNotRead", ConnectionFileNotRead(kValue, kValue)},
    {"InvalidPort", InvalidPort(kNumber)},
    {"InvalidServerAddress", InvalidServerAddress(kValue)},
    // Always made with the program's own methods, which the operator reads as they are.
    {"RefusedLoginMethod", RefusedLoginMethod(db::kAllowedLoginMethods)},
    {"kLoginNotCompleted", std::string(kLoginNotCompleted)},
    {"TlsNotEstablished", TlsNotEstablished(kValue)},
    {"kClientOutOfMemory", std::string(kClientOutOfMemory)},
    {"kNoResultSet", std::string(kNoResultSet)},
    {"kQueryClosed", std::string(kQueryClosed)},
    {"FieldNotFound", FieldNotFound(kValue)},
    {"NotAnInteger", NotAnInteger(kValue)},
    {"NotASessionId", NotASessionId(kValue)},
    {"kRegistrationBusy", std::string(kRegistrationBusy)},
    {"AccreditorLeftBehind", AccreditorLeftBehind(kNumber)},
};

// Texts that never reach the operator, each with the reason.
const std::set<std::string> kTextsNeverShown{
    // A connection value that does not decode counts as empty: the guide explains what the
    // connect that follows then says.
    "NotAHexPair",
};

// The rows of the guide's tables, their header and separator rows included.
std::vector<std::string> TableRows(const std::string& guide) {
    std::vector<std::string> rows;
    std::istringstream lines(guide);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("|")) {
            rows.push_back(line);
        }
    }
    return rows;
}

// The parts of `text` between the values it was made with.
std::vector<std::string> FixedParts(const std::string& text) {
    const std::string number = std::to_string(kNumber);
    std::vector<std::string> parts(1);
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = std::string_view(text).substr(at);
        const std::size_t value = rest.starts_with(kValue)   ? kValue.size()
                                  : rest.starts_with(number) ? number.size()
                                                             : 0;
        if (value == 0) {
            parts.back() += text[at++];
            continue;
        }
        if (!parts.back().empty()) {
            parts.emplace_back();
        }
        at += value;
    }
    if (parts.back().empty()) {
        parts.pop_back();
    }
    return parts;
}

bool HoldsInOrder(const std::string& row, const std::vector<std::string>& parts) {
    std::size_t from = 0;
    for (const std::string& part : parts) {
        const std::size_t at = row.find(part, from);
        if (at == std::string::npos) {
            return false;
        }
        from = at + part.size();
    }
    return true;
}

bool HasALineFor(const std::string& guide, const std::string& text) {
    const std::vector<std::string> parts = FixedParts(text);
    for (const std::string& row : TableRows(guide)) {
        if (HoldsInOrder(row, parts)) {
            return true;
        }
    }
    return false;
}

// The names that the header gives its texts: constants and the functions that make texts.
std::set<std::string> DeclaredTexts(const std::string& header) {
    static const std::regex declaration(
        R"(^\s*(?:inline\s+constexpr\s+)?std::string(?:_view)?\s+(\w+)\s*(?:=|\())");
    std::set<std::string> names;
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, declaration)) {
            names.insert(match[1]);
        }
    }
    return names;
}

TEST(OperatorGuide, ListsEveryTextOfTheHeader) {
    const std::set<std::string> declared =
        DeclaredTexts(docs::DocumentText(CRD_OPERATOR_TEXTS_HEADER));
    std::set<std::string> listed = kTextsNeverShown;
    for (const GuideText& guideText : kTextsTheOperatorReads) {
        listed.insert(guideText.name);
    }
    for (const std::string& name : declared) {
        EXPECT_TRUE(listed.contains(name))
            << name << " of text/OperatorTexts.h is not listed here: list it, and give it its line "
            << "in the table of docs/LEIA-ME.md that says what it means and what to do";
    }
    for (const std::string& name : listed) {
        EXPECT_TRUE(declared.contains(name)) << name << " is not in text/OperatorTexts.h";
    }
}

class TextTheOperatorReads : public testing::TestWithParam<GuideText> {};

TEST_P(TextTheOperatorReads, HasItsLineInTheGuide) {
    EXPECT_TRUE(HasALineFor(docs::DocumentText(CRD_OPERATOR_GUIDE), GetParam().text))
        << "no row of the tables of docs/LEIA-ME.md holds, in this order: "
        << testing::PrintToString(FixedParts(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextTheOperatorReads, testing::ValuesIn(kTextsTheOperatorReads),
                         [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
    const char* name;
    std::string guide;
    bool found;
};

void PrintTo(const RowCase& rowCase, std::ostream* out) {
    *out << rowCase.name;
}

class GuideRow : public testing::TestWithParam<RowCase> {};

// The check itself, on a guide made for it, with the text "Porta N inválida: fora do intervalo."
TEST_P(GuideRow, HoldsTheTextOnlyWithAllItsPartsInOrderInOneTableRow) {
    const std::string text = "Porta " + std::to_string(kNumber) + " inválida: fora do intervalo.";
    EXPECT_EQ(HasALineFor(GetParam().guide, text), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Guides, GuideRow,
    testing::Values(
        RowCase{"InARow", "| a | b |\n|---|---|\n| Porta … inválida: fora do intervalo. | x |\n",
                true},
        RowCase{"PartsInOtherCells", "| Porta … | inválida: fora do intervalo. |\n", true},
        RowCase{"OutsideATable", "Porta … inválida: fora do intervalo.\n", false},
        RowCase{"PartsOnTwoRows", "| Porta … |\n| inválida: fora do intervalo. |\n", false},
        RowCase{"PartsOutOfOrder", "| inválida: fora do intervalo. Porta … |\n", false},
        RowCase{"APartMissing", "| Porta … inválida. |\n", false},
        RowCase{"TheValueWrittenIn", "| Porta 70000 inválida: fora do intervalo. |\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// "1. na pasta do próprio programa; 2. em C:\A; 3. em C:\B." and the paragraph after it: the
// places in the guide's numbered list, and no other.
std::string PlacesList() {
    std::string list = "1. na pasta do próprio programa";
    int number = 1;
    for (const settings::HostSystemFolder& folder : settings::kHostSystemFolders) {
        list.append("; ").append(std::to_string(++number)).append(". em ").append(folder.onWindows);
    }
    return list + ". Do arquivo";
}

std::vector<docs::Phrase> GuidePhrases() {
    using namespace db;
    using docs::InSegundos;
    constexpr const char* guide = CRD_OPERATOR_GUIDE;
    return {
        {"Accreditor", guide,
         "a credenciadora " + std::string(registration::kAccreditorName) + " está cadastrada"},
        {"TefSolutionAndCode", guide,
         "solução TEF " + std::to_string(registration::kTefSolution) + " com o código " +
             std::string(registration::kAccreditorCode)},
        {"HostSystemFolders", guide, PlacesList()},
        {"ConnectAndStatementWaits", guide,
         "servidor por até " + InSegundos(kConnectWait) + "; cada passo do cadastro, por até " +
             InSegundos(kStatementWait) + "."},
        {"WorstCases", guide,
         "o erro aparece em até " + InSegundos(kWorstStart) + " ao abrir o programa e em até " +
             InSegundos(kWorstPress) + " depois de um clique"},
        {"GreetingNotAnswered", guide, "de um servidor de banco em " + InSegundos(kConnectWait)},
        {"StatementNotAnswered", guide, "não respondeu em " + InSegundos(kStatementWait)},
        {"LockWait", guide, "em andamento há mais de " + InSegundos(kLockWait)},
        {"ServerWaitForStation", guide,
         "o servidor encerra essa conexão em até " + InSegundos(kServerWaitForStation)},
        {"WaitAfterBusy", guide,
         "Espere " + InSegundos(kServerWaitForStation) + " e clique de novo"},
        {"WaitAfterBusyMidPress", guide,
         "espere " + InSegundos(kServerWaitForStation) + " e clique de novo"},
    };
}

using docs::TheDocument;

INSTANTIATE_TEST_SUITE_P(OperatorGuide, TheDocument, testing::ValuesIn(GuidePhrases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace text
