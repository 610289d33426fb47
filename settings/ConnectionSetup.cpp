#include "settings/ConnectionSetup.h"

#include "platform/PathText.h"
#include "settings/ConnectionFile.h"
#include "settings/ConnectionValue.h"
#include "settings/FileRead.h"
#include "settings/SplitHostPort.h"
#include "settings/TIniFile.h"
#include "text/OperatorTexts.h"

namespace settings {
namespace {

struct ConnectionValues {
    std::string address;
    std::string database;
    std::string username;
    std::string password;
};

// The decoded value of `key`, refused when it holds a NUL: the client library would end it there
// and take what comes before for the whole ("." and a NUL would name Windows' local pipe).
std::string UsableConnectionValue(const TIniFile& reader, std::string_view key) {
    std::string value = ReadConnectionValue(reader, key);
    if (value.find('\0') != std::string::npos) {
        throw UnusableConnectionValue(text::NulInConnectionValue(key));
    }
    return value;
}

// The reader of the connection file found, or one with nothing in it when none was found.
TIniFile OpenConnectionFile(const std::filesystem::path& file) {
    if (file.empty()) {
        return TIniFile::FromBytes({});
    }
    try {
        return TIniFile(file);
    } catch (const FileReadError& error) {
        throw ConnectionFileUnreadable(
            text::ConnectionFileNotRead(platform::PathText(file), error.what()));
    }
}

ConnectionValues ReadConnectionValues(const std::filesystem::path& file) {
    const TIniFile reader = OpenConnectionFile(file);
    return ConnectionValues{
        UsableConnectionValue(reader, "DatabaseIP"),
        UsableConnectionValue(reader, "Databasename"),
        UsableConnectionValue(reader, "Usuario"),
        UsableConnectionValue(reader, "Senha"),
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
