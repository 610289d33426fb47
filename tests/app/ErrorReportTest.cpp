#include "app/ErrorReport.h"

#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <ostream>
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

void PrintTo(const TextCase& textCase, std::ostream* out) {
    *out << textCase.name;
}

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
        TextCase{"SilentAbortShowsNothing", std::make_exception_ptr(SilentAbort()), std::nullopt},
        TextCase{"NotAnExceptionIsUnknown", std::make_exception_ptr(42),
                 std::string(text::kUnknownError) + "."}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace app
