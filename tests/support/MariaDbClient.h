#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Where and as whom a client logs in.
struct ClientLogin {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    std::string database;
};

struct ClientRun {
    // The client's exit status; -1 when it did not end in time and was killed.
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs Debian's mariadb command-line client, which is not this program's code, for one
// statement (of any length) in batch mode, with `options` added (such as "--skip-ssl" or
// "--default-auth=..."). It logs in through an option file of its own, so the password is never on
// a command line, and reads no other option file.
ClientRun RunMariaDbClient(const ClientLogin& login, const std::vector<std::string>& options,
                           const std::string& statement);

} // namespace testsupport
