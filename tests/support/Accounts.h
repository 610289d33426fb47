#pragma once

#include <string>

namespace testsupport {

class TestServer;

// The library of MariaDB's PAM login that talks to PAM inside the server. The newer one runs a
// helper that only root may run, so a server that does not run as root would end the session
// before asking the client anything.
inline constexpr const char* kPamInProcess = "auth_pam_v1";

// A MariaDB account of its own for one test, logging in with `plugin` (installed from `library`
// on first use when the server lacks it), identified as `identifiedVia` says, where
// "{password}" stands for its password. It may read and insert in the test database; it is
// dropped when it goes.
class Account {
public:
    Account(TestServer& server, const std::string& plugin, const std::string& identifiedVia,
            const std::string& library = {});
    ~Account();
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    const std::string& User() const { return user_; }
    const std::string& Password() const { return password_; }
    // A connection file leading to the server as this account.
    std::string ConnectionFile() const;

private:
    TestServer& server_;
    std::string user_;
    std::string password_;
};

} // namespace testsupport
