#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

// The documents of this repository that repeat what the program's own headers hold, checked
// against them: a change to a fact fails here until the documents say the same.
namespace docs {

// The whole text of a file of this repository; a test that cannot read it fails.
std::string DocumentText(const char* path);

// The text with every run of blanks and line breaks as one space, as a reader takes wrapped prose.
std::string Unwrapped(std::string_view text);

// A text made with a number, with "N" for it, as the documents write such texts.
std::string WithNForTheNumber(std::string text, int number);

std::string InSeconds(std::chrono::seconds wait);  // "20 s"
std::string InSegundos(std::chrono::seconds wait); // "20 segundos"

// What one document must say, made from the program's own constants.
struct Phrase {
    const char* name;
    // The document's path.
    const char* document;
    std::string text;
};

void PrintTo(const Phrase& phrase, std::ostream* out);

// Each document's phrases are instantiated beside what the document covers.
class TheDocument : public testing::TestWithParam<Phrase> {};

} // namespace docs
