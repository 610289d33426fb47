#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// An error that ends a handler without telling the user anything.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

// The text the error report shows for an error: the innermost non-empty message of a nested
// error, with "." appended when it does not already end in "." or a character below it. Nothing
// for a SilentAbort.
std::optional<std::string> ErrorReportText(const std::exception_ptr& error);

// Lowers every character of a UTF-8 text by the platform's own rules.
using LowerCaseFunction = std::function<std::string(std::string_view)>;

// The application's title, the error report's caption: the executable's file name up to its
// first ".", every character after the first one in lower case.
std::string ApplicationTitle(std::string_view executableFileName,
                             const LowerCaseFunction& lowerCase);

} // namespace app
