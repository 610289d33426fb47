#include "tests/standin/server/MySqlWire.h"

namespace testsupport::standin::mysqlwire {

uint8_t PayloadReader::Int1() {
    return static_cast<uint8_t>(Bytes(1)[0]);
}

uint16_t PayloadReader::Int2() {
    const std::string bytes = Bytes(2);
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) |
                                 (static_cast<uint8_t>(bytes[1]) << 8));
}

uint32_t PayloadReader::Int4() {
    const std::string bytes = Bytes(4);
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[static_cast<std::size_t>(i)]);
    }
    return value;
}

uint64_t PayloadReader::LengthEncodedInt() {
    const uint8_t first = Int1();
    std::size_t width = 0;
    switch (first) {
    case 0xFC:
        width = 2;
        break;
    case 0xFD:
        width = 3;
        break;
    case 0xFE:
        width = 8;
        break;
    case 0xFB:
    case 0xFF:
        throw MalformedPacket();
    default:
        return first;
    }
    const std::string bytes = Bytes(width);
    uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    }
    return value;
}

std::string PayloadReader::Bytes(std::size_t count) {
    if (count > rest_.size()) {
        throw MalformedPacket();
    }
    std::string bytes(rest_.substr(0, count));
    rest_.remove_prefix(count);
    return bytes;
}

std::string PayloadReader::NulTerminated() {
    const std::size_t end = rest_.find('\0');
    if (end == std::string_view::npos) {
        throw MalformedPacket();
    }
    std::string text(rest_.substr(0, end));
    rest_.remove_prefix(end + 1);
    return text;
}

std::string PayloadReader::Rest() {
    std::string bytes(rest_);
    rest_ = {};
    return bytes;
}

void AppendInt1(std::string& out, uint8_t value) {
    out += static_cast<char>(value);
}

void AppendInt2(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void AppendInt3(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 24; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void AppendInt4(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void AppendNulTerminated(std::string& out, std::string_view text) {
    out += text;
    out += '\0';
}

std::string ErrorPayload(const ServerError& error) {
    std::string payload;
    AppendInt1(payload, 0xFF);
    AppendInt2(payload, error.code);
    payload += '#';
    payload += (error.sqlState + "     ").substr(0, 5);
    payload += error.message;
    return payload;
}

ServerError ParseErrorPayload(std::string_view payload) {
    PayloadReader reader(payload);
    reader.Int1();
    ServerError error;
    error.code = reader.Int2();
    std::string rest = reader.Rest();
    if (!rest.empty() && rest[0] == '#' && rest.size() >= 6) {
        error.sqlState = rest.substr(1, 5);
        rest.erase(0, 6);
    }
    error.message = rest;
    return error;
}

} // namespace testsupport::standin::mysqlwire
