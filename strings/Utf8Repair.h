#pragma once

#include <string>
#include <string_view>

namespace strings {

// A message from outside (the client library, the server) as valid UTF-8. Well-formed UTF-8 stays
// as it is; so does UTF-8 whose last character is cut short by the end of the message (a message
// cut at a byte), less that character. Any other message is read as Windows-1252 as a whole: a
// server that ignores the client's character set answers in its own Latin-1, and a Latin-1
// message can hold what looks like a UTF-8 character.
std::string RepairedUtf8(std::string_view bytes);

} // namespace strings
