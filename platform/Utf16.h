#pragma once

#include <string>
#include <string_view>

namespace platform {

// The UTF-16 form of UTF-8 text that Windows' own calls take, and back.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace platform
