#pragma once

#include <exception>
#include <optional>
#include <string>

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

} // namespace app
