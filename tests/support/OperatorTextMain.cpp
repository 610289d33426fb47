// Prints a text of the window or of its boxes by its name in text/OperatorTexts.h, for the
// scripts that find the program's windows by what they show, so that they hold no copy of it.
//
//   crd-operator-text NAME

#include "text/OperatorTexts.h"

#include <iostream>
#include <map>
#include <string>
#include <string_view>

namespace {

const std::map<std::string_view, std::string_view> kWindowTexts{
    {"kWindowCaption", text::kWindowCaption},
    {"kButtonCaption", text::kButtonCaption},
    {"kNotRegisteredStatus", text::kNotRegisteredStatus},
    {"kNoConnectionFileStatus", text::kNoConnectionFileStatus},
    {"kWarningCaption", text::kWarningCaption},
    {"kSuccessCaption", text::kSuccessCaption},
    {"kNoConnectionFileMessage", text::kNoConnectionFileMessage},
    {"kAlreadyRegisteredMessage", text::kAlreadyRegisteredMessage},
    {"kCreatedMessage", text::kCreatedMessage},
};

} // namespace

int main(int argc, char** argv) {
    const auto found = argc == 2 ? kWindowTexts.find(argv[1]) : kWindowTexts.end();
    if (found == kWindowTexts.end()) {
        std::cerr << "usage: crd-operator-text NAME, NAME one of:";
        for (const auto& [name, text] : kWindowTexts) {
            std::cerr << " " << name;
        }
        std::cerr << "\n";
        return 2;
    }
    std::cout << found->second << "\n";
    return 0;
}
