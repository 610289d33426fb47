#pragma once

#include "db/TMyConnection.h"

#include <filesystem>
#include <vector>

namespace settings {

// Sets the connection's server, port, database, user and password from the connection file,
// searched anew among `candidates` and read and decoded each time. Missing or undecodable values
// are set as empty texts; the connect attempt that follows reports what fails.
void ConfigureConnection(db::TMyConnection& connection,
                         const std::vector<std::filesystem::path>& candidates);

} // namespace settings
