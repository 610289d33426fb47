#include "tests/support/TwoHostNetwork.h"

#include "tests/support/Processes.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What `ip netns exec` lays over the server host's /etc.
fs::path HostsFolder(const std::string& name) {
    return fs::path("/etc/netns") / name;
}

// Runs `ip` with the arguments; throws NetworkUnavailable with its words when it fails.
void RunIp(std::vector<std::string> arguments) {
    const fs::path log = fs::temp_directory_path() / ("crd-ip-" + RandomHex(8) + ".log");
    arguments.insert(arguments.begin(), FindProgram({"ip"}));
    const int status = WaitFor(Spawn(arguments, {.log = log}), 30s);
    std::ifstream in(log);
    const std::string words((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    fs::remove(log, ignored);
    if (status != 0) {
        std::string command;
        for (const std::string& argument : arguments) {
            command += (command.empty() ? "" : " ") + argument;
        }
        throw NetworkUnavailable(command + " failed: " + words);
    }
}

// A /30 of 198.18.0.0/15, picked at random so that two test programs at once do not meet.
std::pair<std::string, std::string> AddressPair() {
    std::random_device seed;
    const unsigned block = std::uniform_int_distribution<unsigned>(0, (1u << 15) - 1)(seed);
    const unsigned second = 18 + (block >> 14);
    const unsigned third = (block >> 6) & 0xFF;
    const unsigned fourth = (block & 0x3F) * 4;
    const std::string prefix = "198." + std::to_string(second) + "." + std::to_string(third) + ".";
    return {prefix + std::to_string(fourth + 1), prefix + std::to_string(fourth + 2)};
}

} // namespace

TwoHostNetwork::TwoHostNetwork() {
    if (geteuid() != 0) {
        throw NetworkUnavailable("making a network namespace needs root");
    }
    try {
        FindProgram({"ip"});
    } catch (const std::exception&) {
        throw NetworkUnavailable("the ip command (iproute2) is not installed");
    }
    const std::string id = RandomHex(6);
    namespace_ = "crd-server-" + id;
    stationLink_ = "crd-st-" + id;
    const std::string serverLink = "crd-sv-" + id;
    stationName_ = "crd-station-" + id;
    std::tie(stationAddress_, serverAddress_) = AddressPair();
    // Whatever is made below goes with the test process, however it ends.
    watchdog_ = std::make_unique<EndOfProcessWatchdog>(
        "ip netns del \"$1\" 2>/dev/null; ip link del \"$2\" 2>/dev/null; rm -rf \"$3\"",
        std::vector<std::string>{namespace_, stationLink_, HostsFolder(namespace_).string()});
    try {
        fs::create_directories(HostsFolder(namespace_));
        std::ofstream hosts(HostsFolder(namespace_) / "hosts");
        hosts << "127.0.0.1 localhost\n" << stationAddress_ << ' ' << stationName_ << '\n';
        hosts.close();
        if (!hosts) {
            throw NetworkUnavailable("cannot write " +
                                     (HostsFolder(namespace_) / "hosts").string());
        }
        RunIp({"netns", "add", namespace_});
        RunIp({"link", "add", stationLink_, "type", "veth", "peer", "name", serverLink});
        RunIp({"link", "set", serverLink, "netns", namespace_});
        RunIp({"addr", "add", stationAddress_ + "/30", "dev", stationLink_});
        RunIp({"link", "set", stationLink_, "up"});
        RunIp({"netns", "exec", namespace_, "ip", "addr", "add", serverAddress_ + "/30", "dev",
               serverLink});
        RunIp({"netns", "exec", namespace_, "ip", "link", "set", serverLink, "up"});
        RunIp({"netns", "exec", namespace_, "ip", "link", "set", "lo", "up"});
    } catch (...) {
        Remove();
        throw;
    }
}

TwoHostNetwork::~TwoHostNetwork() {
    Remove();
}

std::vector<std::string> TwoHostNetwork::OnServerHost() const {
    return {FindProgram({"ip"}), "netns", "exec", namespace_};
}

TestServerOptions ServerOnTheServerHost(const TwoHostNetwork& network, int maxConnectErrors,
                                        TestServerOptions options) {
    options.address = network.ServerAddress();
    options.clientAddress = network.StationAddress();
    options.launcher = network.OnServerHost();
    options.resolveNames = true;
    options.serverArguments.push_back("--max-connect-errors=" + std::to_string(maxConnectErrors));
    return options;
}

void TwoHostNetwork::Remove() noexcept {
    // Removing the namespace takes the pair with it; the watchdog's own removal then finds
    // nothing left.
    const std::string ip = FindProgram({"ip"});
    WaitFor(Spawn({ip, "netns", "del", namespace_}, {.log = "/dev/null"}), 30s);
    WaitFor(Spawn({ip, "link", "del", stationLink_}, {.log = "/dev/null"}), 30s);
    std::error_code ignored;
    fs::remove_all(HostsFolder(namespace_), ignored);
    watchdog_.reset();
}

} // namespace testsupport
