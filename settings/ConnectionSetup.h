#pragma once

#include "db/TMyConnection.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace settings {

// A value of the connection file that decodes but cannot be handed to the connection.
class UnusableConnectionValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connection file is there but could not be read: the message names the file found and
// gives the system's own reason.
class ConnectionFileUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets the connection's server, port, database, user and password from the connection file,
// searched anew among `candidates` and read and decoded each time. Missing or undecodable values
// are set as empty texts; the connect attempt that follows reports what fails. A value holding a
// NUL is refused with UnusableConnectionValue, naming its key, and a file found that cannot be
// read with ConnectionFileUnreadable; none found leaves every value empty.
void ConfigureConnection(db::TMyConnection& connection,
                         const std::vector<std::filesystem::path>& candidates);

} // namespace settings
