#pragma once

#include "tests/support/FolderWatchdog.h"
#include "tests/support/TestServer.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// Why a two-host network cannot be made on this machine (not root, no network namespaces).
class NetworkUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Two hosts on this machine, for what a server does only for addresses other than loopback
// (counting a client's handshake errors, and blocking it after max_connect_errors): the station,
// which is this machine's own network, and a server host, a network namespace joined to it by a
// veth pair on addresses of the range kept for network tests (198.18.0.0/15). The server host's
// /etc/hosts names the station, so that a server there resolves the station's address.
// Destroying it removes the namespace, the pair and that file; a watchdog does the same if the
// test process ends any other way.
class TwoHostNetwork {
public:
    // Throws NetworkUnavailable, saying why, where it cannot be made.
    TwoHostNetwork();
    ~TwoHostNetwork();
    TwoHostNetwork(const TwoHostNetwork&) = delete;
    TwoHostNetwork& operator=(const TwoHostNetwork&) = delete;

    const std::string& StationAddress() const { return stationAddress_; }
    const std::string& StationName() const { return stationName_; }
    const std::string& ServerAddress() const { return serverAddress_; }
    // The command that runs a program on the server host, followed by the program's own.
    std::vector<std::string> OnServerHost() const;

private:
    void Remove() noexcept;

    std::string namespace_;
    std::string stationLink_;
    std::string stationAddress_;
    std::string stationName_;
    std::string serverAddress_;
    std::unique_ptr<EndOfProcessWatchdog> watchdog_;
};

// A throwaway server on the network's server host that counts the station's handshake errors
// (it resolves client names, as servers do by default) and blocks its address after
// `maxConnectErrors` of them, with the harness's users allowed from the station's address.
TestServerOptions ServerOnTheServerHost(const TwoHostNetwork& network, int maxConnectErrors,
                                        TestServerOptions options = {});

} // namespace testsupport
