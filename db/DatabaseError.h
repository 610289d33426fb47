#pragma once

#include <stdexcept>
#include <string>

namespace db {

// An error of the client library or of the server, carrying its own message unchanged.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(unsigned code, const std::string& message, bool connectionLost = false,
                  bool timedOut = false)
        : std::runtime_error(message), code_(code), connectionLost_(connectionLost),
          timedOut_(timedOut) {}

    // The client's or the server's error number; 0 for errors raised by this layer itself.
    unsigned Code() const noexcept { return code_; }
    // Whether the session is gone with this error, so that the next statement opens a new one.
    bool ConnectionLost() const noexcept { return connectionLost_; }
    // Whether the session was lost because the server did not answer within the read or write
    // time-out: a server that stopped answering, rather than one that ended the session.
    bool TimedOut() const noexcept { return timedOut_; }

private:
    unsigned code_;
    bool connectionLost_;
    bool timedOut_;
};

} // namespace db
