#pragma once

#include "tests/standin/server/MySqlStandIn.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

class TestServer;

// The servers the program meets at the operators' sites, for tests that prove it against each.
enum class FieldServer {
    // The stand-in posing as MySQL, in front of the shared MariaDB.
    MySql57,
    MySql80,
    MySql80OfferingTls,
    MySql80DemandingTls,
    MySql84DemandingTls,
    // MariaDB itself, started with TLS on the test certificate.
    MariaDbOfferingTls,
    MariaDbDemandingTls,
};

std::string NameOf(FieldServer server);
void PrintTo(FieldServer server, std::ostream* out);
std::vector<FieldServer> AllFieldServers();

// One such server running for a test: the program logs in to Address() as Backend()'s
// application user, and the rows land in Backend().
class FieldServerUnderTest {
public:
    explicit FieldServerUnderTest(FieldServer server);
    ~FieldServerUnderTest();
    FieldServerUnderTest(const FieldServerUnderTest&) = delete;
    FieldServerUnderTest& operator=(const FieldServerUnderTest&) = delete;

    TestServer& Backend() const { return backend_; }
    // "host:port" as the connection file holds it.
    std::string Address() const;
    // A connection file leading to it as the application user.
    std::string ConnectionFile() const;
    // The stand-in, for the MySQL kinds; nothing for MariaDB's.
    const standin::MySqlStandIn* StandIn() const { return standIn_.get(); }

private:
    TestServer& backend_;
    std::unique_ptr<standin::MySqlStandIn> standIn_;
};

} // namespace testsupport
