#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace app {

// Lowers every character of a UTF-8 text by the platform's own rules.
using LowerCaseFunction = std::function<std::string(std::string_view)>;

// The application's title, the error report's caption: the executable's file name up to its
// first ".", every character after the first one in lower case.
std::string ApplicationTitle(std::string_view executableFileName,
                             const LowerCaseFunction& lowerCase);

} // namespace app
