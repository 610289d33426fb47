#pragma once

#include <chrono>

// Every wait of this program on the database, each with its reason, and the longest an operator
// can sit through them. tests/db/WaitsTest.cpp holds each worst case to what its waits add up
// to; the README and the operator's guide state the waits and the worst cases, and
// tests/docs/ holds them to these.
namespace db {

// Each wait of opening a session: the TCP connect, the server's greeting, and each step of the TLS
// handshake and of the login. The client library waits for the kernel by default, which can
// freeze the window for minutes on an address that drops packets; an address that accepts but
// never speaks fails within it too.
inline constexpr std::chrono::seconds kConnectWait{15};

// Each read or write of a statement on an open session. The program's slowest statement is the
// one that waits kLockWait on the server for the registration lock; just above that, a server
// that stops answering fails the statement in seconds rather than freezing the window.
inline constexpr std::chrono::seconds kStatementWait{20};

// How long the server waits for the registration lock while another station's press holds it.
// A press holds it for a few statements, well under a second on a working server; a station that
// waits longer is most likely waiting for one that vanished in the middle of its press, and is
// told that another station is registering rather than kept waiting.
inline constexpr std::chrono::seconds kLockWait{10};

// How long the server waits for this station between two statements of a press before it ends
// the session (the session's wait_timeout, shortened for the press). A station that vanished in
// the middle of a press (a pulled cable) never says so: its session then keeps the registration
// lock and the open transaction, and every other station waits, until the server ends it. The
// statements of a press follow each other at once; the server counts from the moment it sent its
// last answer, which may take up to a statement wait to reach a station on a slow network.
inline constexpr std::chrono::seconds kServerWaitForStation{30};

// The system's timer may end a wait a little early (Windows counts in timer ticks): a wait that
// lasted this much less than its limit has run out all the same.
inline constexpr std::chrono::seconds kTimerEarliness{1};

// What the statement that asks for the lock needs beyond kLockWait for its answer to reach the
// station: a busy server, a slow network, a timer that ends early.
inline constexpr std::chrono::seconds kLockAnswerMargin{5};

static_assert(kLockWait + kLockAnswerMargin <= kStatementWait,
              "the lock wait runs on the server inside one statement: the statement wait must "
              "outlast it and its answer's way back, or every busy lock reads as a lost session");
static_assert(kServerWaitForStation > kStatementWait,
              "the server must wait for the station longer than the station waits for an answer, "
              "or it ends a press that the station is still carrying out");
static_assert(kConnectWait > kTimerEarliness && kStatementWait > kTimerEarliness,
              "a wait no longer than the timer's earliness would count as run out at once");

// The worst cases, as the operator meets them: the server or the network stops answering at the
// worst moment and stays silent, having answered at once until then. A wait that runs out ends
// what it belongs to, for the session is lost with it and nothing more is tried on that session:
// - an open ends within one kConnectWait, for each of its waits is bounded by it, and its second
//   connection (without TLS) follows only a TLS handshake that the server refused, never one that
//   ran out of time (db/SessionOpening.cpp);
// - a statement ends within one kStatementWait;
// - the lock wait passes on a working server too, while another station's press holds the lock.
//   It runs on the server inside one statement, so that statement stays within kStatementWait.
// A server that answers every step slowly, each just within its wait, can keep the window
// longer: that is a server at work, which these figures do not bound.

// The start: it opens the session and runs two statements (autocommit on, the lookup), and the
// first wait that runs out ends it: the longer of kConnectWait and kStatementWait.
inline constexpr std::chrono::seconds kWorstStart{20};

// A press: the lock wait, while another station holds the lock for nearly all of it, then one
// statement wait, when the server stops answering right after giving the lock:
// kLockWait + kStatementWait. An open before the lock (when the session was lost while the window
// sat idle) ends within kConnectWait, and a press that needs one has waited for no lock yet: the
// longer of that and the former.
inline constexpr std::chrono::seconds kWorstPress{30};

// How long other stations can be kept out after a station vanished in the middle of its press:
// its session may be waiting for the lock as it vanishes (up to kLockWait), takes it, and keeps
// it until the server has waited kServerWaitForStation for a next statement that never comes:
// kLockWait + kServerWaitForStation. The vanished station itself takes the lock back at its next
// press. An operator told that another station is registering has waited kLockWait already, so
// that at most kServerWaitForStation remains.
inline constexpr std::chrono::seconds kLongestKeptOut{40};

} // namespace db
