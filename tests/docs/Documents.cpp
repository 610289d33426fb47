#include "tests/docs/Documents.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace docs {

std::string DocumentText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Unwrapped(std::string_view text) {
    std::string unwrapped;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !unwrapped.empty()) {
            unwrapped += ' ';
        }
        blank = false;
        unwrapped += c;
    }
    return unwrapped;
}

std::string WithNForTheNumber(std::string text, int number) {
    const std::string digits = std::to_string(number);
    const std::size_t at = text.find(digits);
    if (at == std::string::npos) {
        return text;
    }
    return text.substr(0, at).append("N").append(text, at + digits.size());
}

std::string InSeconds(std::chrono::seconds wait) {
    return std::to_string(wait.count()) + " s";
}

std::string InSegundos(std::chrono::seconds wait) {
    return std::to_string(wait.count()) + " segundos";
}

void PrintTo(const Phrase& phrase, std::ostream* out) {
    *out << phrase.name;
}

TEST_P(TheDocument, SaysWhatTheProgramHolds) {
    if (Unwrapped(DocumentText(GetParam().document)).find(GetParam().text) == std::string::npos) {
        ADD_FAILURE() << std::filesystem::path(GetParam().document).filename().string()
                      << " does not say, as the program now holds it (" << GetParam().name
                      << "):\n  " << GetParam().text;
    }
}

} // namespace docs
