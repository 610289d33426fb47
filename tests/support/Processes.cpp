#include "tests/support/Processes.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& replacements) {
    const auto replaced = [&](std::string_view entry) {
        const std::string_view nameAndSign = entry.substr(0, entry.find('=') + 1);
        return std::any_of(
            replacements.begin(), replacements.end(),
            [&](const std::string& replacement) { return replacement.starts_with(nameAndSign); });
    };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!replaced(*entry)) {
            entries.emplace_back(*entry);
        }
    }
    entries.insert(entries.end(), replacements.begin(), replacements.end());
    return entries;
}

std::vector<char*> NullTerminated(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const auto& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t Spawn(const std::vector<std::string>& argv, const SpawnOptions& options) {
    // Everything the child needs is prepared before fork: after it only system calls are safe.
    const std::vector<char*> arguments = NullTerminated(argv);
    const std::vector<std::string> environment = ChildEnvironment(options.environment);
    const std::vector<char*> environmentEntries = NullTerminated(environment);
    const int log = options.log.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                                        : open(options.log.c_str(),
                                               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int input = options.input >= 0 ? options.input : open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || input < 0) {
        throw std::runtime_error("cannot open the log or input of " + argv[0]);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (options.dieWithParent) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
        }
        setpgid(0, 0);
        dup2(input, STDIN_FILENO);
        dup2(options.output >= 0 ? options.output : log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execvpe(arguments[0], arguments.data(), environmentEntries.data());
        _exit(127);
    }
    close(log);
    if (options.input < 0) {
        close(input);
    }
    if (pid < 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string Capture(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                    const std::vector<std::string>& environment) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for " + argv[0]);
    }
    pid_t pid = -1;
    try {
        pid = Spawn(argv, {.log = {}, .output = ends[1], .environment = environment});
    } catch (...) {
        close(ends[0]);
        close(ends[1]);
        throw;
    }
    close(ends[1]);
    std::string output = ReadFrom(ends[0], limit, [](std::string_view) { return false; });
    close(ends[0]);
    if (WaitFor(pid, std::chrono::seconds(1)) == -1) {
        kill(pid, SIGKILL);
        WaitFor(pid, std::chrono::seconds(5));
    }
    return output;
}

std::string ReadFrom(int fd, std::chrono::milliseconds limit,
                     const std::function<bool(std::string_view)>& enough) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string text;
    while (!enough(text)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

std::string FindProgram(const std::vector<std::string>& names) {
    std::vector<std::string> folders{"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"};
    if (const char* path = std::getenv("PATH")) {
        std::string rest = path;
        for (std::size_t colon; (colon = rest.find(':')) != std::string::npos;
             rest.erase(0, colon + 1)) {
            folders.push_back(rest.substr(0, colon));
        }
        folders.push_back(rest);
    }
    for (const auto& name : names) {
        for (const auto& folder : folders) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
    }
    throw std::runtime_error("program not found: " + names.front());
}

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

std::string RandomHex(std::size_t length) {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += "0123456789abcdef"[digit(device)];
    }
    return text;
}

} // namespace testsupport
