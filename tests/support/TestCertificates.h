#pragma once

#include "tests/support/ConnectionFiles.h"
#include "tests/support/FolderWatchdog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Keys and certificates made for one test process with the openssl tool, in a temporary folder
// that goes with them: a certificate authority, a server certificate it signed for 127.0.0.1 and
// localhost (so a client that verifies the server accepts it), and the RSA key pair a MySQL server
// uses for the SHA-2 login methods' password exchange over plain TCP.
class TestCertificates {
public:
    // Throws with the openssl tool's own words when it fails.
    TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // Those of this test process, made on first use.
    static const TestCertificates& Shared();

    std::filesystem::path Authority() const { return folder_ / "ca.pem"; }
    std::filesystem::path ServerCertificate() const { return folder_ / "server.pem"; }
    std::filesystem::path ServerKey() const { return folder_ / "server.key"; }
    std::filesystem::path RsaPrivateKey() const { return folder_ / "rsa_private.pem"; }
    std::filesystem::path RsaPublicKey() const { return folder_ / "rsa_public.pem"; }

private:
    void Run(const std::vector<std::string>& arguments) const;

    TemporaryFolder folder_;
    FolderWatchdog watchdog_{folder_.Path()};
};

} // namespace testsupport
