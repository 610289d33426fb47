#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace settings {

// A settings value that is not valid hex.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes text stored as two hex digits per character code (00 to FF, either case). A trailing
// odd digit is ignored; one malformed pair fails the whole value with ConversionError. Codes 80
// to FF become the Latin-1 characters of those codes, in UTF-8.
std::string HexToText(std::string_view hex);

} // namespace settings
