#pragma once

#include <string>

namespace platform {

#ifdef _WIN32
// Windows' own text for an error code of GetLastError(), in the language of the user's system,
// without the line break Windows ends it with; "erro N" when Windows has no text for it.
std::string SystemErrorText(unsigned long code);
#else
// The C library's text for an errno value.
std::string SystemErrorText(int code);
#endif

} // namespace platform
