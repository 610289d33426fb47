#pragma once

#include "db/TMyConnection.h"
#include "db/TMyQuery.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

using SqlRow = std::vector<std::optional<std::string>>;

// How a throwaway server is started beyond the harness's own settings.
struct TestServerOptions {
    // Further server options, such as "--autocommit=0", given on every start.
    std::vector<std::string> serverArguments;
    // Where the server listens, and the one address its users may log in from.
    std::string address = "127.0.0.1";
    std::string clientAddress = "127.0.0.1";
    // What the server is started through, such as a command that runs it on another host.
    std::vector<std::string> launcher{};
    // Client names looked up from their addresses (the server's default), as a server does
    // before it counts a client's handshake errors; the harness's servers skip the look-ups.
    bool resolveNames = false;
};

class TestCertificates;

// A server that offers TLS with the test certificate (clients may verify it against the test
// authority); with `demanded` (--require-secure-transport=ON), a client that does not switch to
// TLS is refused. The harness's own sessions take the TLS offered, as the program does.
TestServerOptions TlsServerOptions(const TestCertificates& certificates, bool demanded = false);

// A throwaway MariaDB server of the test run's own: a fresh data folder under the system's
// temporary folder, listening on a free loopback port and on a socket in that folder, with a
// test database, an administrator and an application user whose passwords are made per run.
// Destroying it stops the server and removes the folder; a watchdog process does the same if
// the test process dies any other way.
class TestServer {
public:
    explicit TestServer(TestServerOptions options = {});
    // A server whose data stays in `folder` between runs (for the demo); its passwords are kept
    // there too. The folder is made when it does not exist.
    explicit TestServer(const std::filesystem::path& folder);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // The server of this test process, started on first use.
    static TestServer& Shared();
    // This test process's server that offers TLS on the shared test certificates, or demands it.
    static TestServer& SharedWithTls(bool demanded);

    void Start();
    // Shuts the server down cleanly and waits for it.
    void Stop();
    // Ends the server at once, as a crash or a pulled plug would.
    void Kill();
    // Halts the server's process where it stands (SIGSTOP), as a hung machine would: the kernel
    // still takes connections and data, nothing is answered. Stop(), Kill() and the destructor
    // resume it first.
    void Suspend();
    void Resume();
    bool Running() const { return pid_ > 0; }

    const std::string& Host() const { return host_; }
    int Port() const { return port_; }
    const std::string& Database() const { return database_; }
    const std::string& AppUser() const { return appUser_; }
    const std::string& AppPassword() const { return appPassword_; }
    const std::filesystem::path& Folder() const { return folder_; }

    // Runs statements as the administrator, in the test database.
    void Exec(const std::string& statement);
    std::vector<SqlRow> Query(const std::string& statement);
    // Starts recording every statement the server receives, dropping what was recorded before.
    void StartStatementLog();
    // Stops recording and returns the statements `user` sent since StartStatementLog(), as the
    // server's log has them (it trims leading and trailing blanks).
    std::vector<std::string> LoggedStatements(const std::string& user);

    // The first column of the first row, as text.
    std::optional<std::string> Scalar(const std::string& statement);

private:
    void Initialise();
    void InstallDataFolder();
    void WaitUntilReady();
    void CreateDatabaseAndUsers();

    std::filesystem::path folder_;
    TestServerOptions options_;
    std::string host_ = "127.0.0.1";
    int port_ = 0;
    std::string database_ = "velmarotex";
    std::string adminUser_ = "harness";
    std::string adminPassword_;
    std::string appUser_ = "velmaro";
    std::string appPassword_;
    pid_t pid_ = -1;
    int watchdogPipe_ = -1;
    bool keepFolder_ = false;
    bool suspended_ = false;
    db::TMyConnection admin_;
    db::TMyQuery adminQuery_{admin_};
};

// Keeps a server suspended while it lives, and resumes it however the scope is left.
class SuspendedServer {
public:
    explicit SuspendedServer(TestServer& server) : server_(server) { server_.Suspend(); }
    ~SuspendedServer() { server_.Resume(); }
    SuspendedServer(const SuspendedServer&) = delete;
    SuspendedServer& operator=(const SuspendedServer&) = delete;

private:
    TestServer& server_;
};

} // namespace testsupport
