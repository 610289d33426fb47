#pragma once

#include <string_view>

namespace strings {

// Whether two names are the same when upper and lower case count as one (by the C library's
// rules, byte by byte), as the server's column names and the profile reader's keys are compared.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace strings
