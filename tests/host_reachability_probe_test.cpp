// The network's reachability on a desktop: a background connection to one host and port, against
// ports on 127.0.0.1 that take connections, refuse them, or stop taking them between two tries.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/net/reachability_probe.hpp"
#include "tests/loopback_ports.hpp"

namespace {

using host::Reachability;
using host::ReachabilityProbe;

constexpr double generous = 30;  // seconds a loopback answer may take on a loaded machine

ReachabilityProbe::Options loopback(int port, double refresh_seconds = 3600) {
    return {.host = "127.0.0.1", .port = port, .refresh_seconds = refresh_seconds};
}

/// Waits until the probe has answered more than `answers` times; false past the limit.
bool answered_after(const ReachabilityProbe& probe, std::uint64_t answers) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(generous);
    while (probe.answers() <= answers)
        if (std::chrono::steady_clock::now() >= until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

TEST(ReachabilityProbe, AnswersWhetherAConnectionCanBeMade) {
    net_test::LoopbackPort open(true), refused(false);
    const struct {
        const char* what;
        int port;
        Reachability expected;
    } cases[] = {
        {"a port that takes connections", open.port(), Reachability::local_area},
        {"a port that refuses them", refused.port(), Reachability::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReachabilityProbe probe;
        std::string why;
        ASSERT_TRUE(probe.start(loopback(c.port), why)) << why;
        ASSERT_TRUE(probe.wait_for_first_answer(generous));
        EXPECT_EQ(probe.last(), c.expected);
        // Destroyed while it waits an hour for its next try: it must stop at once, not then.
    }
}

TEST(ReachabilityProbe, TriesAgainAndFollowsTheNetworkGoingAway) {
    net_test::LoopbackPort port(true);
    ReachabilityProbe probe;
    std::string why;
    ASSERT_TRUE(probe.start(loopback(port.port(), 0.01), why)) << why;
    ASSERT_TRUE(probe.wait_for_first_answer(generous));
    EXPECT_EQ(probe.last(), Reachability::local_area);
    port.close();
    // A try that had already begun may still have connected; the one after it cannot.
    const std::uint64_t seen = probe.answers();
    ASSERT_TRUE(answered_after(probe, seen + 1));
    EXPECT_EQ(probe.last(), Reachability::none);
}

TEST(ReachabilityProbe, BeforeItsFirstAnswerTheNetworkCountsAsThere) {
    ReachabilityProbe unstarted;
    EXPECT_EQ(unstarted.last(), Reachability::local_area);
    EXPECT_EQ(unstarted.answers(), 0u);
    EXPECT_FALSE(unstarted.wait_for_first_answer(generous)) << "no answer is coming";
}

TEST(ReachabilityProbe, TargetsTheHostAndPortOfAnAddress) {
    const struct {
        const char* url;
        bool read;
        const char* host;
        long port;
    } cases[] = {
        {"https://catalog.example.com", true, "catalog.example.com", 443},
        {"https://catalog.example.com/feed.json", true, "catalog.example.com", 443},
        {"https://127.0.0.1:8443/x", true, "127.0.0.1", 8443},
        {"http://catalog.example.com", true, "catalog.example.com", 80},
        {"https://[::1]:9/", true, "[::1]", 9},
        {"https://catalog.example.com:0/", false, "", 0},
        {"https://catalog.example.com:99999/", false, "", 0},
        {"ftp://catalog.example.com/", false, "", 0},
        {"https://", false, "", 0},
        {"no address at all", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        ReachabilityProbe::Options target;
        ASSERT_EQ(host::probe_target(c.url, target), c.read);
        if (!c.read) continue;
        EXPECT_EQ(target.host, c.host);
        EXPECT_EQ(target.port, c.port);
    }
}

}  // namespace
