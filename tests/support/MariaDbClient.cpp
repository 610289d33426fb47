#include "tests/support/MariaDbClient.h"

#include "tests/support/ConnectionFiles.h"
#include "tests/support/Processes.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Longer than any login or statement here takes, even on a loaded machine.
constexpr auto kRunLimit = 60s;

std::string TextOf(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteOptionFile(const fs::path& file, const ClientLogin& login) {
    WriteFile(file, "[client]\nprotocol=tcp\nhost=" + login.host +
                        "\nport=" + std::to_string(login.port) + "\nuser=" + login.user +
                        "\npassword=" + login.password + "\ndatabase=" + login.database + "\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace

ClientRun RunMariaDbClient(const ClientLogin& login, const std::vector<std::string>& options,
                           const std::string& statement) {
    const TemporaryFolder folder;
    WriteOptionFile(folder / "client.cnf", login);
    std::vector<std::string> command{FindProgram({"mariadb", "mysql"}),
                                     "--defaults-file=" + (folder / "client.cnf").string()};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"--batch", "--skip-column-names"});
    // From a file rather than the command line, which limits the length of an argument.
    WriteFile(folder / "statement.sql", statement + ";\n");
    const int input = open((folder / "statement.sql").c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        throw std::runtime_error("cannot open the mariadb client's statement");
    }

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        close(input);
        throw std::runtime_error("cannot make a pipe for the mariadb client");
    }
    pid_t pid = -1;
    try {
        pid = Spawn(command, {.log = folder / "errors.txt",
                              .input = input,
                              .output = ends[1],
                              .environment = {"LC_ALL=C", "HOME=" + folder.Path().string()}});
    } catch (...) {
        close(input);
        close(ends[0]);
        close(ends[1]);
        throw;
    }
    close(input);
    close(ends[1]);
    ClientRun run;
    run.output = ReadFrom(ends[0], kRunLimit, [](std::string_view) { return false; });
    close(ends[0]);
    run.status = WaitFor(pid, 5s);
    if (run.status == -1) {
        kill(pid, SIGKILL);
        WaitFor(pid, 5s);
    }
    run.errors = TextOf(folder / "errors.txt");
    return run;
}

} // namespace testsupport
