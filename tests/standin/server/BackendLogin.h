#pragma once

#include "tests/standin/server/PacketStream.h"
#include "tests/standin/server/StandInLogin.h"

#include <string>
#include <string_view>

namespace testsupport::standin {

// Reads a MariaDB server's greeting; throws StreamClosed or mysqlwire::MalformedPacket.
BackendGreeting ReadBackendGreeting(PacketStream& backend);

// Logs in to the backend with mysql_native_password as the client's user, asking for the
// capabilities, character set and database the client asked the stand-in for (less TLS,
// connection attributes and compression, which stay between the client and the stand-in), and
// returns the backend's last login packet: its OK, or its ERR.
std::string LogInToBackend(PacketStream& backend, const BackendGreeting& greeting,
                           const HandshakeResponse& client, std::string_view password);

} // namespace testsupport::standin
