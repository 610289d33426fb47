// Many opens, lookups and reconnects in one process leave nothing behind: no session on the
// server and no memory that keeps growing.

#include "db/DatabaseError.h"
#include "registration/AccreditorLookup.h"
#include "tests/support/HostTables.h"
#include "tests/support/Stations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::SessionsOf;
using testsupport::Station;
using testsupport::TestServer;

// AddressSanitizer holds freed memory back on purpose, so the resident size says nothing there;
// its leak checker watches the same cycles instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryHeldBack = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryHeldBack = true;
#else
constexpr bool kMemoryHeldBack = false;
#endif
#else
constexpr bool kMemoryHeldBack = false;
#endif

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void WaitForSessions(TestServer& server, const std::string& user, std::size_t count) {
    for (int i = 0; i < 200 && SessionsOf(server, user).size() != count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class LongUse : public testing::Test {
protected:
    LongUse() { testsupport::ResetHostTables(server, {}, {{.accreditorId = 12}}); }
    TestServer& server = TestServer::Shared();
};

TEST_F(LongUse, AThousandOpenLookupCloseCyclesLeaveNoSessionAndNoGrowth) {
    Station station(server);
    const auto cycle = [&] {
        station.connection.Open();
        ASSERT_EQ(registration::GetAccreditorId(station.query).accreditorId, 12);
        station.connection.Close();
    };
    for (int i = 0; i < 100; ++i) {
        cycle();
    }
    const long warmed = ResidentKilobytes();
    for (int i = 0; i < 900; ++i) {
        cycle();
    }
    const long growth = ResidentKilobytes() - warmed;
    RecordProperty("resident_growth_kb", std::to_string(growth));
    // One client handle is about 20 kB; leaking one a cycle would add some 18 MB.
    if (!kMemoryHeldBack) {
        EXPECT_LT(growth, 2048) << "kB grown over 900 cycles";
    }
    WaitForSessions(server, server.AppUser(), 0);
    EXPECT_TRUE(SessionsOf(server, server.AppUser()).empty());
}

TEST_F(LongUse, AHundredLostSessionsAreEachReplacedByOne) {
    Station station(server);
    station.connection.Open();
    for (int i = 0; i < 100; ++i) {
        // The server ends a killed session on its own time; wait until it is gone.
        WaitForSessions(server, server.AppUser(), 1);
        const auto sessions = SessionsOf(server, server.AppUser());
        ASSERT_EQ(sessions.size(), 1u);
        server.Exec("KILL CONNECTION " + sessions.front());
        try {
            registration::GetAccreditorId(station.query);
        } catch (const db::DatabaseError& error) {
            ASSERT_TRUE(error.ConnectionLost()) << error.what();
        }
        ASSERT_EQ(registration::GetAccreditorId(station.query).accreditorId, 12);
    }
    WaitForSessions(server, server.AppUser(), 1);
    EXPECT_EQ(SessionsOf(server, server.AppUser()).size(), 1u);
}

} // namespace
