#pragma once

#include "tests/support/SessionRelay.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The pieces of MySQL's client/server protocol that the stand-in server writes and reads: the
// capability flags, little-endian integers, length-encoded and NUL-terminated strings, and the
// server's generic packets.
namespace testsupport::standin::mysqlwire {

inline constexpr uint32_t kLongPassword = 1u << 0; // in a greeting: "not MariaDB"
inline constexpr uint32_t kFoundRows = 1u << 1;
inline constexpr uint32_t kLongFlag = 1u << 2;
inline constexpr uint32_t kConnectWithDb = 1u << 3;
inline constexpr uint32_t kNoSchema = 1u << 4;
inline constexpr uint32_t kCompress = 1u << 5;
inline constexpr uint32_t kOdbc = 1u << 6;
inline constexpr uint32_t kLocalFiles = 1u << 7;
inline constexpr uint32_t kIgnoreSpace = 1u << 8;
inline constexpr uint32_t kProtocol41 = 1u << 9;
inline constexpr uint32_t kInteractive = 1u << 10;
inline constexpr uint32_t kSsl = 1u << 11;
inline constexpr uint32_t kIgnoreSigpipe = 1u << 12;
inline constexpr uint32_t kTransactions = 1u << 13;
inline constexpr uint32_t kReserved = 1u << 14;
inline constexpr uint32_t kSecureConnection = 1u << 15;
inline constexpr uint32_t kMultiStatements = 1u << 16;
inline constexpr uint32_t kMultiResults = 1u << 17;
inline constexpr uint32_t kPsMultiResults = 1u << 18;
inline constexpr uint32_t kPluginAuth = 1u << 19;
inline constexpr uint32_t kConnectAttrs = 1u << 20;
inline constexpr uint32_t kPluginAuthLenencData = 1u << 21;
inline constexpr uint32_t kCanHandleExpiredPasswords = 1u << 22;
inline constexpr uint32_t kSessionTrack = 1u << 23;
inline constexpr uint32_t kDeprecateEof = 1u << 24;

inline constexpr uint16_t kStatusAutocommit = 0x0002;

// A packet that does not hold what its kind must.
class MalformedPacket : public std::runtime_error {
public:
    MalformedPacket() : std::runtime_error("malformed MySQL packet") {}
};

// Reads a packet's payload from the front; throws MalformedPacket past its end. It reads the
// payload in place, which must outlive it.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view payload) : rest_(payload) {}

    uint8_t Int1();
    uint16_t Int2();
    uint32_t Int4();
    uint64_t LengthEncodedInt();
    std::string Bytes(std::size_t count);
    std::string NulTerminated();
    std::string LengthEncodedString() {
        return Bytes(static_cast<std::size_t>(LengthEncodedInt()));
    }
    std::string Rest();
    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

void AppendInt1(std::string& out, uint8_t value);
void AppendInt2(std::string& out, uint16_t value);
void AppendInt3(std::string& out, uint32_t value);
void AppendInt4(std::string& out, uint32_t value);
void AppendNulTerminated(std::string& out, std::string_view text);

// An ERR packet's payload, as a 4.1 server writes it.
std::string ErrorPayload(const ServerError& error);

// Whether a payload is an OK packet's (0x00), an ERR packet's (0xFF) or an AuthSwitchRequest's.
inline bool IsOk(std::string_view payload) {
    return !payload.empty() && payload[0] == '\x00';
}
inline bool IsError(std::string_view payload) {
    return !payload.empty() && payload[0] == '\xFF';
}
inline bool IsAuthSwitch(std::string_view payload) {
    return !payload.empty() && payload[0] == '\xFE';
}

// The error an ERR payload carries.
ServerError ParseErrorPayload(std::string_view payload);

} // namespace testsupport::standin::mysqlwire
