#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace winetest {

// What a Windows program printed on its standard output, and how it ended.
struct WindowsRun {
    // The exit code; -1 when the program was killed at the time limit.
    int status = -1;
    std::string output;
};

// A throwaway Wine prefix of the test run's own, in a fresh folder under the system's temporary
// folder, set up (wineboot --init) before the constructor returns. Its wineserver stays up for
// the prefix's life, so programs start without setting the prefix up again. Every Wine process
// of the prefix gets the same environment: no debug output, no Mono or Gecko installers, the
// C.UTF-8 locale, and a home and temporary folder inside the prefix's folder, so that nothing
// lands in the user's home or the system's temporary folder. Windows open on the DISPLAY of the
// moment the prefix is made. Destroying it ends every process of the prefix and removes the
// folder; a watchdog process does the same if the test process dies any other way.
class WinePrefix {
public:
    WinePrefix();
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // The folder Wine shows as drive C:.
    std::filesystem::path DriveC() const;

    // Starts a Windows program (a Linux path, reached through drive Z:, or a program of Wine's
    // own such as "reg") with its arguments; its standard output and error go to `log`. The
    // program is killed if the calling thread ends first.
    pid_t Start(const std::vector<std::string>& command, const std::filesystem::path& log) const;

    // Runs a Windows program to its end, killing it after `limit`.
    WindowsRun Run(const std::vector<std::string>& command, std::chrono::milliseconds limit) const;

    // What every Wine process of the prefix has in place of the caller's environment.
    std::vector<std::string> Environment() const;

private:
    void StartServer();
    void Initialise();
    void Stop();

    std::filesystem::path folder_;
    int watchdogPipe_ = -1;
    pid_t server_ = -1;
};

} // namespace winetest
