#pragma once

#include "tests/standin/server/LoginCrypto.h"
#include "tests/standin/server/MySqlStandIn.h"
#include "tests/standin/server/StandInLogin.h"
#include "tests/standin/server/TlsContexts.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport::standin {

// What the stand-in's sessions share: its settings, its records, and the sockets that stopping
// it must shut down.
struct StandInShared {
    StandInShared(std::string backendHost, int backendPort, StandInAccount account,
                  MySqlStandInOptions options, const TestCertificates& certificates);
    ~StandInShared();
    StandInShared(const StandInShared&) = delete;
    StandInShared& operator=(const StandInShared&) = delete;

    // A new connection's place in the records of bytes received in clear.
    std::size_t NewSession();
    void Publish(const LoginRecord& record);
    void RecordClear(std::size_t session, std::string_view bytes);
    // Adds a socket to those that stopping shuts down; false, and nothing added, once stopping.
    bool Track(int socket);
    // Removes it; called before the socket is closed, so that its number is never shut down
    // after it has been given to someone else.
    void Untrack(int socket);
    // Shuts every tracked socket down and wakes whoever waits on `wake`.
    void Stop();

    const std::string backendHost;
    const int backendPort;
    const StandInAccount account;
    const MySqlStandInOptions options;
    const logincrypto::RsaKeyPair rsa;
    const TlsContext tls;
    LoginCache cache;
    const LoginSettings settings{options, account, rsa, tls.get(), cache};
    // Readable once the stand-in stops.
    const int wake;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<LoginRecord> logins;
    std::vector<std::string> clearBytes;
    std::set<int> sockets;
    bool stopping = false;
};

// Serves one client connection from the greeting to its end, then closes it.
void ServeSession(int client, std::size_t session, StandInShared& shared);

} // namespace testsupport::standin
