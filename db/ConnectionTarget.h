#pragma once

#include <cstdint>
#include <string>

namespace db {

// Refuses, with this layer's own message and before anything connects, a server or port that the
// client library would take for some other place than the one named: a port outside 1 to 65535
// (it keeps only the low 16 bits, and takes 0 for its default), a list of servers separated by
// commas (it tries each in turn), "." (on Windows, its local named pipe), or a server name that it
// reads as something else: with ";" or "=" a string of connection options (among them a statement
// to run at connect and a folder to load plugins from), with "://" a connection plugin's name.
void CheckConnectionTarget(const std::string& server, int32_t port);

} // namespace db
