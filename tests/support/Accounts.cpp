#include "tests/support/Accounts.h"

#include "tests/support/ConnectionFiles.h"
#include "tests/support/Processes.h"
#include "tests/support/TestServer.h"

#include <exception>
#include <string_view>

namespace testsupport {

Account::Account(TestServer& server, const std::string& plugin, const std::string& identifiedVia,
                 const std::string& library)
    : server_(server), user_(plugin + "_" + RandomHex(6)), password_(RandomHex(20)) {
    if (!server_.Scalar("SELECT 1 FROM information_schema.PLUGINS WHERE PLUGIN_NAME = '" + plugin +
                        "'")) {
        server_.Exec("INSTALL SONAME '" + (library.empty() ? "auth_" + plugin : library) + "'");
    }
    std::string via = identifiedVia;
    if (const std::size_t at = via.find("{password}"); at != std::string::npos) {
        via.replace(at, std::string_view("{password}").size(), password_);
    }
    server_.Exec("CREATE USER '" + user_ + "'@'127.0.0.1' IDENTIFIED VIA " + via);
    server_.Exec("GRANT SELECT, INSERT ON " + server_.Database() + ".* TO '" + user_ +
                 "'@'127.0.0.1'");
}

Account::~Account() {
    try {
        server_.Exec("DROP USER '" + user_ + "'@'127.0.0.1'");
    } catch (const std::exception&) {
        // A server that is gone keeps no account: its data folder goes with the run.
    }
}

std::string Account::ConnectionFile() const {
    return ConnectionFileText(server_.Host() + ":" + std::to_string(server_.Port()),
                              server_.Database(), user_, password_);
}

} // namespace testsupport
