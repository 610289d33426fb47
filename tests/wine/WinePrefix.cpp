#include "tests/wine/WinePrefix.h"

#include "tests/support/ConnectionFiles.h"
#include "tests/support/Processes.h"

#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <unistd.h>

namespace winetest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Spawn;
using testsupport::WaitFor;

fs::path MakeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "crd-wine-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for the Wine prefix");
    }
    return pattern;
}

// Watches the test process through a pipe: when its write end closes, however the process ended,
// the shell ends what still runs in the prefix and removes the folder (already gone after a
// clean end).
int StartWatchdog(const fs::path& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the Wine prefix's watchdog pipe");
    }
    const std::string script =
        "cat >/dev/null; [ -d \"$1\" ] || exit 0; "
        "WINEPREFIX=\"$1/prefix\" TMPDIR=\"$1/tmp\" timeout 30 wineserver -k; rm -rf \"$1\"";
    Spawn({"/bin/sh", "-c", script, "watchdog", folder.string()}, {.log = {}, .input = ends[0]});
    close(ends[0]);
    return ends[1];
}

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    WaitFor(pid, 10s);
}

} // namespace

WinePrefix::WinePrefix() : folder_(MakeTemporaryFolder()) {
    try {
        watchdogPipe_ = StartWatchdog(folder_);
        StartServer();
        Initialise();
    } catch (...) {
        Stop();
        throw;
    }
}

WinePrefix::~WinePrefix() {
    Stop();
}

fs::path WinePrefix::DriveC() const {
    return folder_ / "prefix" / "drive_c";
}

std::vector<std::string> WinePrefix::Environment() const {
    const fs::path home = folder_ / "home";
    return {"WINEPREFIX=" + (folder_ / "prefix").string(), "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml=", "LC_ALL=C.UTF-8",
            // No preferred languages of the caller's: Wine's own texts (a box's "OK") stay English.
            "LANGUAGE=",
            // Debian's wineserver keeps its socket folder under TMPDIR and leaves it behind.
            "TMPDIR=" + (folder_ / "tmp").string(),
            // wineboot links the user's folders to HOME and writes menu entries there.
            "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_DATA_HOME=" + (home / ".local" / "share").string(),
            "XDG_CACHE_HOME=" + (home / ".cache").string()};
}

void WinePrefix::StartServer() {
    for (const char* name : {"prefix", "tmp", "home"}) {
        fs::create_directory(folder_ / name);
    }
    // In the foreground, so that it is this process's child; persistent, so that it does not end
    // (taking the prefix's desktop with it) between two programs. It does not die with this
    // process: the prefix's background processes outlive a killed server, and only the server
    // can end them all, when the watchdog asks it to.
    server_ = Spawn({testsupport::FindProgram({"wineserver"}), "--foreground", "--persistent"},
                    {.log = folder_ / "wineserver.log", .environment = Environment()});
}

void WinePrefix::Initialise() {
    const WindowsRun boot = Run({"wineboot", "--init"}, 180s);
    if (boot.status != 0) {
        throw std::runtime_error("wineboot --init failed with status " +
                                 std::to_string(boot.status));
    }
}

void WinePrefix::Stop() {
    if (server_ > 0) {
        const pid_t killer = Spawn({testsupport::FindProgram({"wineserver"}), "--kill"},
                                   {.log = {}, .environment = Environment()});
        if (WaitFor(killer, 30s) == -1) {
            KillAndReap(killer);
        }
        if (WaitFor(server_, 30s) == -1) {
            KillAndReap(server_);
        }
        server_ = -1;
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    if (watchdogPipe_ >= 0) {
        close(watchdogPipe_);
        watchdogPipe_ = -1;
    }
}

pid_t WinePrefix::Start(const std::vector<std::string>& command, const fs::path& log) const {
    std::vector<std::string> argv{testsupport::FindProgram({"wine"})};
    argv.insert(argv.end(), command.begin(), command.end());
    return Spawn(argv, {.log = log,
                        .input = -1,
                        .dieWithParent = true,
                        .output = -1,
                        .environment = Environment()});
}

WindowsRun WinePrefix::Run(const std::vector<std::string>& command,
                           std::chrono::milliseconds limit) const {
    // Into a file rather than a pipe: the prefix's background processes that a program starts
    // (wineboot starts the desktop and services) inherit its output and would hold a pipe open
    // long after the program has ended.
    const fs::path outputFile = folder_ / ("output-" + testsupport::RandomHex(12));
    const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (output < 0) {
        throw std::runtime_error("cannot make an output file for " + command.front());
    }
    std::vector<std::string> argv{testsupport::FindProgram({"wine"})};
    argv.insert(argv.end(), command.begin(), command.end());
    WindowsRun run;
    try {
        const pid_t pid = Spawn(argv, {.log = {},
                                       .input = -1,
                                       .dieWithParent = true,
                                       .output = output,
                                       .environment = Environment()});
        run.status = WaitFor(pid, limit);
        if (run.status == -1) {
            KillAndReap(pid);
        }
    } catch (...) {
        close(output);
        fs::remove(outputFile);
        throw;
    }
    close(output);
    run.output = testsupport::ReadFile(outputFile);
    fs::remove(outputFile);
    return run;
}

} // namespace winetest
