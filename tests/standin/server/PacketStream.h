#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

namespace testsupport::standin {

// The peer closed the connection or it failed, so the session is over.
class StreamClosed : public std::runtime_error {
public:
    StreamClosed() : std::runtime_error("the connection is closed") {}
};

// The TLS handshake with the peer did not succeed.
class TlsHandshakeFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Packet {
    uint8_t sequence = 0;
    std::string payload;
};

// One end of a MySQL connection: a connected socket, switched to TLS on request, that reads and
// writes whole packets or raw bytes. Before TLS it reads only what it is asked for, so the bytes
// of a TLS handshake that follow a packet stay for TLS. The socket is not owned.
class PacketStream {
public:
    // `clearBytes` sees every byte received while the stream is not (yet) TLS.
    explicit PacketStream(int socket, std::function<void(std::string_view)> clearBytes = {});
    ~PacketStream();
    PacketStream(const PacketStream&) = delete;
    PacketStream& operator=(const PacketStream&) = delete;

    // Completes a TLS handshake as the server; throws TlsHandshakeFailed.
    void AcceptTls(ssl_ctx_st* context);
    bool OverTls() const { return tls_ != nullptr; }
    // The TLS version agreed ("TLSv1.3"), or empty before TLS.
    std::string TlsVersion() const;

    // Reads one packet of up to 16 MB - 1; throws StreamClosed.
    Packet ReadPacket();
    void WritePacket(uint8_t sequence, std::string_view payload);

    // Whether TLS holds received bytes already decrypted, which polling the socket cannot see.
    bool HasBufferedBytes() const;
    // Some of the bytes that have arrived, at least one; throws StreamClosed.
    std::string ReadSome();
    void WriteAll(std::string_view bytes);

    int Socket() const { return socket_; }

private:
    std::string ReadExactly(std::size_t count);
    std::size_t Receive(char* buffer, std::size_t size);

    int socket_;
    std::function<void(std::string_view)> clearBytes_;
    struct FreeTls {
        void operator()(ssl_st* tls) const;
    };
    std::unique_ptr<ssl_st, FreeTls> tls_;
};

} // namespace testsupport::standin
