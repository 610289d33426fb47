#include "app/ErrorReport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

namespace app {
namespace {

std::exception_ptr Nested(const std::string& outer, const std::string& inner) {
    try {
        try {
            throw std::runtime_error(inner);
        } catch (...) {
            std::throw_with_nested(std::runtime_error(outer));
        }
    } catch (...) {
        return std::current_exception();
    }
}

struct TextCase {
    const char* name;
    std::exception_ptr error;
    std::optional<std::string> text;
};

class ErrorReportShows : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorReportShows, TheMessageWithItsClosingPeriod) {
    EXPECT_EQ(ErrorReportText(GetParam().error), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorReportShows,
    testing::Values(
        TextCase{"EndsInPeriod", std::make_exception_ptr(std::runtime_error("Falhou.")), "Falhou."},
        TextCase{"EndsInLetter", std::make_exception_ptr(std::runtime_error("Falhou")), "Falhou."},
        TextCase{"EndsInDigit", std::make_exception_ptr(std::runtime_error("erro 2003")),
                 "erro 2003."},
        TextCase{"EndsInExclamation", std::make_exception_ptr(std::runtime_error("Falhou!")),
                 "Falhou!"},
        TextCase{"EndsInParenthesis", std::make_exception_ptr(std::runtime_error("x (111)")),
                 "x (111)"},
        TextCase{"EndsInAccent", std::make_exception_ptr(std::runtime_error("conexão")),
                 "conexão."},
        TextCase{"Empty", std::make_exception_ptr(std::runtime_error("")), ""},
        TextCase{"NestedTakesTheInnermost", Nested("outer", "inner"), "inner."},
        TextCase{"NestedEmptyInnerKeepsOuter", Nested("outer", ""), "outer."},
        TextCase{"SilentAbortShowsNothing", std::make_exception_ptr(SilentAbort()), std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Lowers ASCII and the one accented letter the cases use, as a platform's rules would.
std::string LowerForTest(std::string_view text) {
    std::string lowered;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\xC3\x89") {
            lowered += "\xC3\xA9";
            ++i;
        } else {
            lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        }
    }
    return lowered;
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstPeriodInLowerCaseAfterTheFirstCharacter) {
    const struct {
        std::string_view fileName;
        std::string title;
    } cases[] = {
        {"criar-credenciadora-rede", "criar-credenciadora-rede"},
        {"Criar-Credenciadora-REDE.exe", "Criar-credenciadora-rede"},
        {"CRIAR.CREDENCIADORA.EXE", "Criar"},
        {"AÉB.exe", "Aéb"},
        // The first character is kept whole, even when it takes several bytes.
        {"ÉAB.exe", "Éab"},
        {".exe", ""},
        {"", ""},
    };
    for (const auto& [fileName, title] : cases) {
        EXPECT_EQ(ApplicationTitle(fileName, LowerForTest), title) << fileName;
    }
}

} // namespace
} // namespace app
