#include "text/Sentences.h"

#include "tests/support/TextCases.h"

#include <gtest/gtest.h>

namespace text {
namespace {

using testsupport::TextCase;

class AMessageWithOneMoreSentence : public testing::TestWithParam<TextCase> {};

TEST_P(AMessageWithOneMoreSentence, ReadsAsTwoSentences) {
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, AMessageWithOneMoreSentence,
    testing::Values(
        TextCase{"WithoutAPeriod", WithSentence("Lost connection", "Depois."),
                 "Lost connection. Depois."},
        TextCase{"EndingInAPeriod", WithSentence("Acesso negado.", "Depois."),
                 "Acesso negado. Depois."},
        // Only a period closes a sentence here: the server's messages end in one or in nothing.
        TextCase{"EndingInAnotherMark", WithSentence("Erro!", "Depois."), "Erro!. Depois."},
        TextCase{"Empty", WithSentence("", "Depois."), "Depois."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace text
