#pragma once

#include <string>
#include <string_view>

namespace text {

// `message` followed by one more sentence: a period closes the message first, unless it ends in
// one already. An empty message gives the sentence alone.
std::string WithSentence(std::string message, std::string_view sentence);

} // namespace text
