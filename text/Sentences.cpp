#include "text/Sentences.h"

namespace text {

std::string WithSentence(std::string message, std::string_view sentence) {
    if (!message.empty()) {
        message += message.back() == '.' ? " " : ". ";
    }
    return message.append(sentence);
}

} // namespace text
