#include "tests/standin/server/BackendLogin.h"

#include "tests/standin/server/LoginCrypto.h"
#include "tests/standin/server/MySqlWire.h"

#include <algorithm>

namespace testsupport::standin {
namespace {

using namespace mysqlwire;

const std::string kNative = "mysql_native_password";

// The capabilities the backend gets as the client asked for them; the rest are the stand-in's.
constexpr uint32_t kPassedOn =
    ((1u << 25) - 1) & ~(kSsl | kConnectAttrs | kCompress | kPluginAuthLenencData | kConnectWithDb);

std::string NativeAnswerFor(std::string_view password, const std::string& nonce) {
    return password.empty() ? std::string() : logincrypto::NativeAnswer(password, nonce);
}

std::string HandshakeResponseFor(const BackendGreeting& greeting, const HandshakeResponse& client,
                                 std::string_view password) {
    uint32_t capabilities = (client.capabilities & greeting.capabilities & kPassedOn) |
                            kLongPassword | kProtocol41 | kSecureConnection | kPluginAuth;
    if (client.database) {
        capabilities |= kConnectWithDb;
    }
    const std::string answer = NativeAnswerFor(password, greeting.nonce);
    std::string payload;
    AppendInt4(payload, capabilities);
    AppendInt4(payload, client.maxPacketSize);
    AppendInt1(payload, client.collation);
    payload += std::string(23, '\0');
    AppendNulTerminated(payload, client.user);
    AppendInt1(payload, static_cast<uint8_t>(answer.size()));
    payload += answer;
    if (client.database) {
        AppendNulTerminated(payload, *client.database);
    }
    AppendNulTerminated(payload, kNative);
    return payload;
}

// An ERR payload for a backend login that went where the stand-in cannot follow.
std::string UnexpectedLogin(const std::string& what) {
    return ErrorPayload({1251, "08004", "the test server " + what});
}

} // namespace

BackendGreeting ReadBackendGreeting(PacketStream& backend) {
    const Packet packet = backend.ReadPacket();
    if (IsError(packet.payload)) {
        throw MalformedPacket();
    }
    PayloadReader reader(packet.payload);
    BackendGreeting greeting;
    if (reader.Int1() != 10) {
        throw MalformedPacket();
    }
    reader.NulTerminated();
    greeting.threadId = reader.Int4();
    greeting.nonce = reader.Bytes(8);
    reader.Int1();
    greeting.capabilities = reader.Int2();
    reader.Int1();
    greeting.status = reader.Int2();
    greeting.capabilities |= static_cast<uint32_t>(reader.Int2()) << 16;
    const uint8_t dataLength = reader.Int1();
    reader.Bytes(10);
    // The second part is at least 13 bytes, the last of them a NUL.
    const std::size_t rest = std::max<std::size_t>(13, dataLength > 8 ? dataLength - 8u : 0);
    greeting.nonce += reader.Bytes(rest).substr(0, rest - 1);
    greeting.method =
        (greeting.capabilities & kPluginAuth) && !reader.AtEnd() ? reader.NulTerminated() : kNative;
    return greeting;
}

std::string LogInToBackend(PacketStream& backend, const BackendGreeting& greeting,
                           const HandshakeResponse& client, std::string_view password) {
    backend.WritePacket(1, HandshakeResponseFor(greeting, client, password));
    Packet reply = backend.ReadPacket();
    if (IsAuthSwitch(reply.payload)) {
        PayloadReader request(reply.payload);
        request.Int1();
        const std::string method = request.NulTerminated();
        if (method != kNative) {
            return UnexpectedLogin("asked for the login method " + method);
        }
        const std::string nonce = request.Rest().substr(0, 20);
        backend.WritePacket(static_cast<uint8_t>(reply.sequence + 1),
                            NativeAnswerFor(password, nonce));
        reply = backend.ReadPacket();
    }
    if (!IsOk(reply.payload) && !IsError(reply.payload)) {
        return UnexpectedLogin("answered the login with neither OK nor an error");
    }
    return reply.payload;
}

} // namespace testsupport::standin
