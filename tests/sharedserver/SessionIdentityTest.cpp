// When a session the server shows is certainly one this station saw before: only the same id,
// from the same address and port, on a server that has not restarted since.

#include "sharedserver/SessionIdentity.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sharedserver {
namespace {

using namespace std::chrono_literals;

const auto kThen = std::chrono::steady_clock::time_point(std::chrono::hours(100));

SessionIdentity Earlier() {
    return {41, "192.168.0.20:51234", 3600, kThen};
}

struct SightingCase {
    const char* name;
    // The session the server shows, ten seconds after the earlier one was seen unless it says
    // otherwise.
    SessionIdentity seen;
    bool certain;
};

void PrintTo(const SightingCase& sighting, std::ostream* out) {
    *out << sighting.name;
}

class ASessionSeenAgain : public testing::TestWithParam<SightingCase> {};

TEST_P(ASessionSeenAgain, IsTheSameOnlyWhenCertainlySo) {
    EXPECT_EQ(CertainlyTheSameSession(Earlier(), GetParam().seen), GetParam().certain);
}

INSTANTIATE_TEST_SUITE_P(
    Sightings, ASessionSeenAgain,
    testing::Values(
        SightingCase{"SameIdAddressAndPort", {41, "192.168.0.20:51234", 3610, kThen + 10s}, true},
        // The uptime comes in whole seconds: 9 s grown over 10.9 s is the same server.
        SightingCase{"UptimeRoundedDown", {41, "192.168.0.20:51234", 3609, kThen + 10900ms}, true},
        SightingCase{"AnotherId", {42, "192.168.0.20:51234", 3610, kThen + 10s}, false},
        // Another station behind the same address, or a new connection of this one.
        SightingCase{"AnotherPort", {41, "192.168.0.20:51235", 3610, kThen + 10s}, false},
        SightingCase{"AnotherAddress", {41, "192.168.0.21:51234", 3610, kThen + 10s}, false},
        // A restart 3 s after the earlier sighting: ids count from the start again.
        SightingCase{"RestartedServer", {41, "192.168.0.20:51234", 7, kThen + 10s}, false},
        SightingCase{"UptimeNotTold", {41, "192.168.0.20:51234", std::nullopt, kThen + 10s}, false},
        SightingCase{
            "SeenBeforeTheEarlierOne", {41, "192.168.0.20:51234", 3600, kThen - 1s}, false}),
    [](const auto& info) { return info.param.name; });

struct HostCase {
    const char* name;
    const char* host;
};

void PrintTo(const HostCase& host, std::ostream* out) {
    *out << host.name;
}

class AnEarlierSessionSeenFrom : public testing::TestWithParam<HostCase> {};

// A host without a port (a local socket, or a list that hides it) could be any session from there.
TEST_P(AnEarlierSessionSeenFrom, NoPortIsNeverCertain) {
    SessionIdentity earlier = Earlier();
    earlier.host = GetParam().host;
    SessionIdentity seen = earlier;
    seen.serverUptime = 3610;
    seen.readAt = kThen + 10s;
    EXPECT_FALSE(CertainlyTheSameSession(earlier, seen));
}

INSTANTIATE_TEST_SUITE_P(Hosts, AnEarlierSessionSeenFrom,
                         testing::Values(HostCase{"Empty", ""}, HostCase{"Localhost", "localhost"},
                                         HostCase{"EmptyPort", "192.168.0.20:"},
                                         HostCase{"NoAddress", ":51234"},
                                         HostCase{"PortNotANumber", "192.168.0.20:5x"}),
                         [](const auto& info) { return info.param.name; });

TEST(ASessionSeenAgain, UnknownEarlierUptimeIsNeverCertain) {
    SessionIdentity earlier = Earlier();
    earlier.serverUptime.reset();
    EXPECT_FALSE(CertainlyTheSameSession(earlier, {41, "192.168.0.20:51234", 3610, kThen + 10s}));
}

} // namespace
} // namespace sharedserver
