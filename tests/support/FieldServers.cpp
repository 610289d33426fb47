#include "tests/support/FieldServers.h"

#include "tests/support/ConnectionFiles.h"
#include "tests/support/TestServer.h"

namespace testsupport {
namespace {

using testsupport::standin::MySqlStandIn;
using testsupport::standin::MySqlStandInOptions;
using testsupport::standin::StandInTls;

std::unique_ptr<MySqlStandIn> StandInFor(FieldServer server, const TestServer& backend) {
    MySqlStandInOptions options;
    switch (server) {
    case FieldServer::MySql57:
        options = MySqlStandInOptions::MySql57();
        break;
    case FieldServer::MySql80:
        options = MySqlStandInOptions::MySql80();
        break;
    case FieldServer::MySql80OfferingTls:
        options = MySqlStandInOptions::MySql80();
        options.tls = StandInTls::Offered;
        break;
    case FieldServer::MySql80DemandingTls:
        options = MySqlStandInOptions::MySql80();
        options.tls = StandInTls::Offered;
        options.requireSecureTransport = true;
        break;
    case FieldServer::MySql84DemandingTls:
        options = MySqlStandInOptions::MySql84();
        options.tls = StandInTls::Offered;
        options.requireSecureTransport = true;
        break;
    case FieldServer::MariaDbOfferingTls:
    case FieldServer::MariaDbDemandingTls:
        return nullptr;
    }
    return std::make_unique<MySqlStandIn>(backend, options);
}

TestServer& BackendFor(FieldServer server) {
    switch (server) {
    case FieldServer::MariaDbOfferingTls:
        return TestServer::SharedWithTls(false);
    case FieldServer::MariaDbDemandingTls:
        return TestServer::SharedWithTls(true);
    default:
        return TestServer::Shared();
    }
}

} // namespace

std::string NameOf(FieldServer server) {
    switch (server) {
    case FieldServer::MySql57:
        return "MySql57";
    case FieldServer::MySql80:
        return "MySql80";
    case FieldServer::MySql80OfferingTls:
        return "MySql80OfferingTls";
    case FieldServer::MySql80DemandingTls:
        return "MySql80DemandingTls";
    case FieldServer::MySql84DemandingTls:
        return "MySql84DemandingTls";
    case FieldServer::MariaDbOfferingTls:
        return "MariaDbOfferingTls";
    case FieldServer::MariaDbDemandingTls:
        return "MariaDbDemandingTls";
    }
    return "unknown";
}

void PrintTo(FieldServer server, std::ostream* out) {
    *out << NameOf(server);
}

std::vector<FieldServer> AllFieldServers() {
    return {FieldServer::MySql57,
            FieldServer::MySql80,
            FieldServer::MySql80OfferingTls,
            FieldServer::MySql80DemandingTls,
            FieldServer::MySql84DemandingTls,
            FieldServer::MariaDbOfferingTls,
            FieldServer::MariaDbDemandingTls};
}

FieldServerUnderTest::FieldServerUnderTest(FieldServer server)
    : backend_(BackendFor(server)), standIn_(StandInFor(server, backend_)) {}

FieldServerUnderTest::~FieldServerUnderTest() = default;

std::string FieldServerUnderTest::Address() const {
    if (standIn_) {
        return standIn_->Host() + ":" + std::to_string(standIn_->Port());
    }
    return backend_.Host() + ":" + std::to_string(backend_.Port());
}

std::string FieldServerUnderTest::ConnectionFile() const {
    return ConnectionFileText(Address(), backend_.Database(), backend_.AppUser(),
                              backend_.AppPassword());
}

} // namespace testsupport
