#include "tests/support/TestCertificates.h"

#include "tests/support/Processes.h"

#include <chrono>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

// The tool's configuration, so that nothing depends on the system's: the names and the
// extensions of the authority's certificate and of the server's.
constexpr const char* kConfiguration = R"([req]
distinguished_name = names
prompt = no

[names]
CN = crd test authority

[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash

[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

std::string TextOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

const TestCertificates& TestCertificates::Shared() {
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    // The private keys are for this run's servers alone.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_all);
    WriteFile(folder_ / "openssl.cnf", kConfiguration);
    const std::string configuration = (folder_ / "openssl.cnf").string();
    Run({"req", "-config", configuration, "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
         (folder_ / "ca.key").string(), "-out", Authority().string(), "-days", "7", "-extensions",
         "authority"});
    Run({"req", "-config", configuration, "-new", "-newkey", "rsa:2048", "-nodes", "-keyout",
         ServerKey().string(), "-out", (folder_ / "server.csr").string(), "-subj",
         "/CN=127.0.0.1"});
    Run({"x509", "-req", "-in", (folder_ / "server.csr").string(), "-CA", Authority().string(),
         "-CAkey", (folder_ / "ca.key").string(), "-set_serial", "0x" + RandomHex(16), "-days", "7",
         "-extfile", configuration, "-extensions", "server", "-out", ServerCertificate().string()});
    Run({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
         RsaPrivateKey().string()});
    Run({"pkey", "-in", RsaPrivateKey().string(), "-pubout", "-out", RsaPublicKey().string()});
}

void TestCertificates::Run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{FindProgram({"openssl"})};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::filesystem::path log = folder_ / "openssl.log";
    std::filesystem::remove(log);
    const pid_t pid =
        Spawn(command,
              {.log = log,
               .environment = {"LC_ALL=C", "OPENSSL_CONF=" + (folder_ / "openssl.cnf").string()}});
    const int status = WaitFor(pid, std::chrono::seconds(60));
    if (status == -1) {
        kill(pid, SIGKILL);
        WaitFor(pid, std::chrono::seconds(5));
    }
    if (status != 0) {
        throw std::runtime_error("openssl " + arguments.front() + " failed:\n" + TextOf(log));
    }
}

} // namespace testsupport
