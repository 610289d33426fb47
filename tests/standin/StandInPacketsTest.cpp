// The stand-in's own packets read off the wire against MySQL's layout, where the clients here
// are lenient (Connector/C neither checks sequence numbers nor most of the greeting): the
// Protocol::HandshakeV10 greeting, and the packet that ends a login, in the login's sequence.

#include "tests/standin/server/LoginCrypto.h"
#include "tests/standin/server/MySqlStandIn.h"
#include "tests/standin/server/MySqlWire.h"
#include "tests/standin/server/PacketStream.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport::standin {
namespace {

using namespace mysqlwire;

// A plain TCP connection to the stand-in, closed at the end.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ < 0 ||
            connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot connect to the stand-in");
        }
    }
    ~RawConnection() { close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

private:
    int socket_;

public:
    PacketStream stream{socket_};
};

struct GreetingCase {
    std::string name;
    MySqlStandInOptions options{};
    uint8_t collation = 0;
};

void PrintTo(const GreetingCase& c, std::ostream* out) {
    *out << c.name;
}

class StandInGreeting : public testing::TestWithParam<GreetingCase> {
protected:
    MySqlStandIn standIn{TestServer::Shared(), GetParam().options};
};

TEST_P(StandInGreeting, IsAProtocol10HandshakeOfAMySqlServer) {
    const GreetingCase& c = GetParam();
    RawConnection connection(standIn.Port());
    const Packet greeting = connection.stream.ReadPacket();
    EXPECT_EQ(greeting.sequence, 0);
    PayloadReader reader(greeting.payload);
    EXPECT_EQ(reader.Int1(), 10);
    EXPECT_EQ(reader.NulTerminated(), c.options.serverVersion);
    reader.Int4();
    std::string nonce = reader.Bytes(8);
    EXPECT_EQ(reader.Int1(), 0);
    uint32_t capabilities = reader.Int2();
    EXPECT_EQ(reader.Int1(), c.collation);
    EXPECT_EQ(reader.Int2(), kStatusAutocommit);
    capabilities |= static_cast<uint32_t>(reader.Int2()) << 16;
    EXPECT_EQ(reader.Int1(), 21);
    EXPECT_EQ(reader.Bytes(10), std::string(10, '\0'));
    nonce += reader.Bytes(12);
    EXPECT_EQ(reader.Int1(), 0);
    EXPECT_EQ(reader.NulTerminated(), c.options.greetingMethod);
    EXPECT_TRUE(reader.AtEnd());

    EXPECT_EQ(nonce.find('\0'), std::string::npos);
    // The first bit set is what tells a MySQL server from a MariaDB one.
    for (const uint32_t needed : {kLongPassword, kProtocol41, kSecureConnection, kPluginAuth,
                                  kPluginAuthLenencData, kConnectWithDb}) {
        EXPECT_NE(capabilities & needed, 0u) << needed;
    }
    EXPECT_EQ((capabilities & kSsl) != 0, c.options.tls != StandInTls::None);
    EXPECT_EQ(capabilities & kCompress, 0u);
}

MySqlStandInOptions Offering(MySqlStandInOptions options, StandInTls tls) {
    options.tls = tls;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StandInGreeting,
    testing::Values(GreetingCase{"MySql57", MySqlStandInOptions::MySql57(), 8},
                    GreetingCase{"MySql80WithTls",
                                 Offering(MySqlStandInOptions::MySql80(), StandInTls::Offered),
                                 255},
                    GreetingCase{"MySql84WithTls10",
                                 Offering(MySqlStandInOptions::MySql84(), StandInTls::OnlyTls10),
                                 255}),
    [](const testing::TestParamInfo<GreetingCase>& info) { return info.param.name; });

// The nonce of a greeting: the 8 bytes after the thread id, and 12 of the 13 near its end.
std::string NonceOf(const std::string& greeting) {
    PayloadReader reader(greeting);
    reader.Int1();
    reader.NulTerminated();
    reader.Int4();
    std::string nonce = reader.Bytes(8);
    reader.Bytes(1 + 2 + 1 + 2 + 2 + 1 + 10);
    return nonce + reader.Bytes(12);
}

// A HandshakeResponse41 with the greeting's method and the answer given.
std::string HandshakeResponse(const std::string& user, const std::string& answer,
                              const std::string& method) {
    std::string response;
    AppendInt4(response, kProtocol41 | kSecureConnection | kPluginAuth);
    AppendInt4(response, 1 << 24);
    AppendInt1(response, 45);
    response += std::string(23, '\0');
    AppendNulTerminated(response, user);
    AppendInt1(response, static_cast<uint8_t>(answer.size()));
    response += answer;
    AppendNulTerminated(response, method);
    return response;
}

// The backend's OK takes the place of the stand-in's in the client's sequence.
TEST(StandInLoginPackets, AnAcceptedLoginEndsWithAnOkThatFollowsTheClientsPacket) {
    TestServer& server = TestServer::Shared();
    MySqlStandIn standIn(server, MySqlStandInOptions::MySql57());
    RawConnection connection(standIn.Port());
    const std::string nonce = NonceOf(connection.stream.ReadPacket().payload);
    connection.stream.WritePacket(
        1,
        HandshakeResponse(server.AppUser(), logincrypto::NativeAnswer(server.AppPassword(), nonce),
                          "mysql_native_password"));
    const Packet ok = connection.stream.ReadPacket();
    EXPECT_EQ(ok.sequence, 2);
    EXPECT_TRUE(IsOk(ok.payload));
}

// With no password for caching_sha2_password there is nothing to check, and an unknown user is
// refused in the next packet of the login's sequence.
TEST(StandInLoginPackets, ARefusalFollowsTheClientsPacketWithMySqlsErrorForNoPassword) {
    MySqlStandIn standIn(TestServer::Shared());
    RawConnection connection(standIn.Port());
    connection.stream.ReadPacket();
    connection.stream.WritePacket(1, HandshakeResponse("nobody", "", "caching_sha2_password"));

    const Packet refusal = connection.stream.ReadPacket();
    EXPECT_EQ(refusal.sequence, 2);
    ASSERT_TRUE(IsError(refusal.payload));
    const ServerError error = ParseErrorPayload(refusal.payload);
    EXPECT_EQ(error.code, 1045);
    EXPECT_EQ(error.sqlState, "28000");
    EXPECT_EQ(error.message, "Access denied for user 'nobody'@'127.0.0.1' (using password: NO)");
    EXPECT_THROW(connection.stream.ReadPacket(), StreamClosed);
}

} // namespace
} // namespace testsupport::standin
