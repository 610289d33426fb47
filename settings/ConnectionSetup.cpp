#include "settings/ConnectionSetup.h"

#include "settings/ConnectionFile.h"
#include "settings/ConnectionValue.h"
#include "settings/SplitHostPort.h"
#include "settings/TIniFile.h"

namespace settings {
namespace {

struct ConnectionValues {
    std::string address;
    std::string database;
    std::string username;
    std::string password;
};

ConnectionValues ReadConnectionValues(const std::filesystem::path& file) {
    const TIniFile reader(file);
    return ConnectionValues{
        ReadConnectionValue(reader, "DatabaseIP"),
        ReadConnectionValue(reader, "Databasename"),
        ReadConnectionValue(reader, "Usuario"),
        ReadConnectionValue(reader, "Senha"),
    };
}

} // namespace

void ConfigureConnection(db::TMyConnection& connection,
                         const std::vector<std::filesystem::path>& candidates) {
    ConnectionValues values = ReadConnectionValues(FindConnectionFile(candidates));
    HostPort address = SplitHostPort(values.address);
    connection.SetServer(std::move(address.host));
    connection.SetPort(address.port);
    connection.SetDatabase(std::move(values.database));
    connection.SetUsername(std::move(values.username));
    connection.SetPassword(std::move(values.password));
}

} // namespace settings
