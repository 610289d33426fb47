#include "tests/standin/server/PacketStream.h"

#include "tests/standin/server/MySqlWire.h"

#include <cerrno>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <utility>

namespace testsupport::standin {
namespace {

constexpr std::size_t kLargestPayload = 0xFFFFFF - 1;

std::string OpenSslErrors() {
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char line[256];
        ERR_error_string_n(code, line, sizeof line);
        text += text.empty() ? line : std::string("; ") + line;
    }
    return text.empty() ? "the peer ended the handshake" : text;
}

} // namespace

void PacketStream::FreeTls::operator()(ssl_st* tls) const {
    SSL_free(tls);
}

PacketStream::PacketStream(int socket, std::function<void(std::string_view)> clearBytes)
    : socket_(socket), clearBytes_(std::move(clearBytes)) {}

PacketStream::~PacketStream() = default;

void PacketStream::AcceptTls(ssl_ctx_st* context) {
    ERR_clear_error();
    std::unique_ptr<ssl_st, FreeTls> tls(SSL_new(context));
    if (!tls || SSL_set_fd(tls.get(), socket_) != 1) {
        throw TlsHandshakeFailed("OpenSSL: " + OpenSslErrors());
    }
    if (SSL_accept(tls.get()) != 1) {
        throw TlsHandshakeFailed("OpenSSL: " + OpenSslErrors());
    }
    tls_ = std::move(tls);
}

std::string PacketStream::TlsVersion() const {
    return tls_ ? SSL_get_version(tls_.get()) : "";
}

Packet PacketStream::ReadPacket() {
    const std::string headerBytes = ReadExactly(4);
    mysqlwire::PayloadReader header(headerBytes);
    const uint32_t length = header.Int2() | (static_cast<uint32_t>(header.Int1()) << 16);
    Packet packet;
    packet.sequence = header.Int1();
    if (length > kLargestPayload) {
        throw mysqlwire::MalformedPacket();
    }
    packet.payload = ReadExactly(length);
    return packet;
}

void PacketStream::WritePacket(uint8_t sequence, std::string_view payload) {
    if (payload.size() > kLargestPayload) {
        throw mysqlwire::MalformedPacket();
    }
    std::string packet;
    mysqlwire::AppendInt3(packet, static_cast<uint32_t>(payload.size()));
    mysqlwire::AppendInt1(packet, sequence);
    packet += payload;
    WriteAll(packet);
}

bool PacketStream::HasBufferedBytes() const {
    return tls_ && SSL_pending(tls_.get()) > 0;
}

std::string PacketStream::ReadSome() {
    char buffer[65536];
    return std::string(buffer, Receive(buffer, sizeof buffer));
}

void PacketStream::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t sent = 0;
        if (tls_) {
            if (SSL_write_ex(tls_.get(), bytes.data(), bytes.size(), &sent) != 1) {
                ERR_clear_error();
                throw StreamClosed();
            }
        } else {
            const ssize_t count = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                throw StreamClosed();
            }
            sent = static_cast<std::size_t>(count);
        }
        bytes.remove_prefix(sent);
    }
}

std::string PacketStream::ReadExactly(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t done = 0; done < count;) {
        done += Receive(bytes.data() + done, count - done);
    }
    return bytes;
}

std::size_t PacketStream::Receive(char* buffer, std::size_t size) {
    if (tls_) {
        std::size_t got = 0;
        if (SSL_read_ex(tls_.get(), buffer, size, &got) != 1) {
            ERR_clear_error();
            throw StreamClosed();
        }
        return got;
    }
    for (;;) {
        const ssize_t got = recv(socket_, buffer, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw StreamClosed();
        }
        if (clearBytes_) {
            clearBytes_(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
        return static_cast<std::size_t>(got);
    }
}

} // namespace testsupport::standin
