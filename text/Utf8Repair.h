#pragma once

#include <string>
#include <string_view>

namespace text {

// A message from outside (the client library, the server) as valid UTF-8. Bytes that already are
// UTF-8 stay as they are. UTF-8 with characters cut short (the library cuts a long name it quotes
// at a byte) loses those characters. Any other bytes are read as Windows-1252: a server that
// ignores the client's character set answers in its own Latin-1.
std::string RepairedUtf8(std::string_view bytes);

} // namespace text
