#include "tests/support/TestServer.h"

#include "db/DatabaseError.h"
#include "tests/support/Processes.h"
#include "tests/support/TestCertificates.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <utility>

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path MakeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "crd-mariadb-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

std::string TailOf(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
}

bool RunningAsRoot() {
    return geteuid() == 0;
}

// Watches the test process through a pipe: when its write end closes, however the process ended,
// the shell kills a server still running and removes the folder.
int StartWatchdog(const fs::path& folder, bool keepFolder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the watchdog's pipe");
    }
    const std::string script =
        "cat >/dev/null; "
        "if [ -f \"$1/server.pid\" ]; then kill -9 \"$(cat \"$1/server.pid\")\"; "
        "sleep 0.5; fi; [ \"$2\" = keep ] || rm -rf \"$1\"";
    Spawn({"/bin/sh", "-c", script, "watchdog", folder.string(), keepFolder ? "keep" : "remove"},
          {.log = {}, .input = ends[0]});
    close(ends[0]);
    return ends[1];
}

// Whether every thread of the process is in the stopped state, as /proc tells it.
bool AllThreadsStopped(pid_t pid) {
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    bool any = false;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses and may hold blanks.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'T') {
            return false;
        }
        any = true;
    }
    return any && !error;
}

} // namespace

TestServerOptions TlsServerOptions(const TestCertificates& certificates, bool demanded) {
    TestServerOptions options;
    options.serverArguments = {"--ssl-cert=" + certificates.ServerCertificate().string(),
                               "--ssl-key=" + certificates.ServerKey().string(),
                               "--ssl-ca=" + certificates.Authority().string()};
    if (demanded) {
        options.serverArguments.push_back("--require-secure-transport=ON");
    }
    return options;
}

TestServer& TestServer::Shared() {
    static TestServer server;
    return server;
}

TestServer& TestServer::SharedWithTls(bool demanded) {
    static TestServer offering(TlsServerOptions(TestCertificates::Shared(), false));
    if (!demanded) {
        return offering;
    }
    static TestServer demanding(TlsServerOptions(TestCertificates::Shared(), true));
    return demanding;
}

TestServer::TestServer(TestServerOptions options)
    : folder_(MakeTemporaryFolder()), options_(std::move(options)), adminPassword_(RandomHex(24)),
      appPassword_(RandomHex(24)) {
    Initialise();
}

TestServer::TestServer(const fs::path& folder) : folder_(fs::absolute(folder)), keepFolder_(true) {
    fs::create_directories(folder_);
    const fs::path credentials = folder_ / "credentials";
    if (!fs::exists(credentials)) {
        std::ofstream(credentials) << RandomHex(24) << "\n" << RandomHex(24) << "\n";
        fs::permissions(credentials, fs::perms::owner_read | fs::perms::owner_write);
    }
    std::ifstream(credentials) >> adminPassword_ >> appPassword_;
    Initialise();
}

void TestServer::Initialise() {
    watchdogPipe_ = StartWatchdog(folder_, keepFolder_);
    host_ = options_.address;
    port_ = FreeLoopbackPort();
    // Servers of parallel test programs must not share temporary files.
    fs::create_directories(folder_ / "tmp");
    if (!fs::exists(folder_ / "data" / "mysql")) {
        InstallDataFolder();
    }
    Start();
    CreateDatabaseAndUsers();
}

TestServer::~TestServer() {
    admin_.Close();
    try {
        Stop();
    } catch (...) {
        Kill();
    }
    if (!keepFolder_) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    close(watchdogPipe_);
}

void TestServer::InstallDataFolder() {
    // Without --force the set-up stops where the machine's own name does not resolve (no
    // /etc/hosts); the server skips name look-ups, and the harness's users are made by address.
    std::vector<std::string> command{FindProgram({"mariadb-install-db", "mysql_install_db"}),
                                     "--no-defaults",
                                     "--force",
                                     "--datadir=" + (folder_ / "data").string(),
                                     "--tmpdir=" + (folder_ / "tmp").string(),
                                     "--auth-root-authentication-method=normal",
                                     "--skip-test-db"};
    if (RunningAsRoot()) {
        command.push_back("--user=root");
    }
    const fs::path log = folder_ / "install.log";
    if (WaitFor(Spawn(command, {.log = log}), 120s) != 0) {
        throw std::runtime_error("mariadb-install-db failed:\n" + TailOf(log));
    }
    std::ofstream init(folder_ / "init.sql");
    const std::string& from = options_.clientAddress;
    init << "CREATE USER IF NOT EXISTS '" << adminUser_ << "'@'" << from << "' IDENTIFIED BY '"
         << adminPassword_ << "';\n"
         << "GRANT ALL ON *.* TO '" << adminUser_ << "'@'" << from << "' WITH GRANT OPTION;\n";
}

void TestServer::Start() {
    if (Running()) {
        return;
    }
    std::vector<std::string> command = options_.launcher;
    const std::vector<std::string> server{FindProgram({"mariadbd", "mysqld"}),
                                          "--no-defaults",
                                          "--datadir=" + (folder_ / "data").string(),
                                          "--socket=" + (folder_ / "server.sock").string(),
                                          "--tmpdir=" + (folder_ / "tmp").string(),
                                          "--pid-file=" + (folder_ / "server.pid").string(),
                                          "--log-error=" + (folder_ / "server.log").string(),
                                          "--init-file=" + (folder_ / "init.sql").string(),
                                          "--port=" + std::to_string(port_),
                                          "--bind-address=" + options_.address,
                                          "--skip-log-bin",
                                          "--innodb-buffer-pool-size=128M",
                                          "--innodb-flush-log-at-trx-commit=2",
                                          "--max-connections=500"};
    command.insert(command.end(), server.begin(), server.end());
    if (!options_.resolveNames) {
        command.push_back("--skip-name-resolve");
    }
    command.insert(command.end(), options_.serverArguments.begin(), options_.serverArguments.end());
    if (RunningAsRoot()) {
        command.push_back("--user=root");
    }
    pid_ = Spawn(command, {.log = folder_ / "server.out", .dieWithParent = true});
    WaitUntilReady();
}

void TestServer::WaitUntilReady() {
    admin_.SetServer(host_);
    admin_.SetPort(port_);
    admin_.SetUsername(adminUser_);
    admin_.SetPassword(adminPassword_);
    // Filling large tables for the benchmark takes longer than a station's statements may.
    admin_.SetStatementWait(std::chrono::minutes(10));
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        try {
            admin_.Close();
            admin_.Open();
            return;
        } catch (const db::DatabaseError&) {
            if (WaitFor(pid_, 0ms) != -1) {
                pid_ = -1;
                throw std::runtime_error("the test server ended at start:\n" +
                                         TailOf(folder_ / "server.log"));
            }
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("the test server did not answer in time:\n" +
                                         TailOf(folder_ / "server.log"));
            }
            std::this_thread::sleep_for(50ms);
        }
    }
}

void TestServer::CreateDatabaseAndUsers() {
    Exec("CREATE DATABASE IF NOT EXISTS " + database_ + " CHARACTER SET utf8mb4");
    const std::string& from = options_.clientAddress;
    Exec("CREATE USER IF NOT EXISTS '" + appUser_ + "'@'" + from + "' IDENTIFIED BY '" +
         appPassword_ + "'");
    Exec("GRANT SELECT, INSERT ON " + database_ + ".* TO '" + appUser_ + "'@'" + from + "'");
    admin_.Close();
    admin_.SetDatabase(database_);
}

void TestServer::Stop() {
    if (!Running()) {
        return;
    }
    Resume();
    admin_.Close();
    kill(pid_, SIGTERM);
    if (WaitFor(pid_, 60s) == -1) {
        kill(pid_, SIGKILL);
        WaitFor(pid_, 10s);
    }
    pid_ = -1;
}

void TestServer::Kill() {
    if (!Running()) {
        return;
    }
    Resume();
    admin_.Close();
    kill(pid_, SIGKILL);
    WaitFor(pid_, 10s);
    pid_ = -1;
    std::error_code ignored;
    fs::remove(folder_ / "server.pid", ignored);
}

void TestServer::Suspend() {
    if (!Running() || kill(pid_, SIGSTOP) != 0) {
        return;
    }
    suspended_ = true;
    // The signal only asks: on a busy machine the server's threads can still answer a statement
    // or two before the kernel has stopped them all.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!AllThreadsStopped(pid_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the test server did not stop on SIGSTOP");
        }
        std::this_thread::sleep_for(1ms);
    }
}

void TestServer::Resume() {
    if (suspended_) {
        kill(pid_, SIGCONT);
        suspended_ = false;
    }
}

void TestServer::Exec(const std::string& statement) {
    adminQuery_.SetSQL(statement);
    adminQuery_.Execute();
}

std::vector<SqlRow> TestServer::Query(const std::string& statement) {
    adminQuery_.SetSQL(statement);
    adminQuery_.Open();
    std::vector<SqlRow> rows;
    for (; !adminQuery_.Eof(); adminQuery_.Next()) {
        SqlRow& row = rows.emplace_back();
        for (const auto& column : adminQuery_.Fields()) {
            row.push_back(adminQuery_.FieldAsText(column));
        }
    }
    adminQuery_.Close();
    return rows;
}

void TestServer::StartStatementLog() {
    Exec("SET GLOBAL log_output = 'TABLE'");
    Exec("SET GLOBAL general_log = 0");
    Exec("TRUNCATE TABLE mysql.general_log");
    Exec("SET GLOBAL general_log = 1");
}

std::vector<std::string> TestServer::LoggedStatements(const std::string& user) {
    Exec("SET GLOBAL general_log = 0");
    std::vector<std::string> statements;
    for (const auto& row : Query("SELECT argument FROM mysql.general_log WHERE command_type = "
                                 "'Query' AND user_host LIKE '" +
                                 user + "[%'")) {
        statements.push_back(row.at(0).value_or(""));
    }
    return statements;
}

std::optional<std::string> TestServer::Scalar(const std::string& statement) {
    const auto rows = Query(statement);
    return rows.empty() || rows.front().empty() ? std::nullopt : rows.front().front();
}

} // namespace testsupport
