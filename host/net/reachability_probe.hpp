#pragma once
// Whether the network answers, for a desktop that has no operating system to ask: a connection
// to one host and port (the server the game talks to) is tried in the background, now and then,
// and the game reads the last answer without waiting. Only a TCP connection is made: nothing is
// sent, no certificate is looked at, and no proxy is used.
//
//   host::ReachabilityProbe probe;
//   probe.start({.host = "catalog.example.com", .port = 443});
//   if (probe.last() == host::Reachability::none) ...
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "host/platform/app_services.hpp"

namespace host {

struct CurlLibrary;

class ReachabilityProbe {
public:
    struct Options {
        std::string host;  // a name or an address: "catalog.example.com", "127.0.0.1", "[::1]"
        long port = 443;
        /// Seconds from one answer to the next try.
        double refresh_seconds = 15;
        /// A connection not made within this long (the name's lookup included) counts as none.
        double time_limit_seconds = 5;
    };

    ReachabilityProbe() = default;
    /// Stops at once: a try under way is abandoned.
    ~ReachabilityProbe();
    ReachabilityProbe(const ReachabilityProbe&) = delete;
    ReachabilityProbe& operator=(const ReachabilityProbe&) = delete;

    /// Starts trying, the first time at once; a second call is ignored. False, with why, when the
    /// background work cannot be set up (the probe then keeps answering as it did).
    bool start(Options options, std::string& why);

    /// The last answer: local_area when the connection was made, none when it was not. Before
    /// the first answer, local_area: the game's own transfers find out soon enough, and a
    /// network taken for missing would show its panel for nothing.
    [[nodiscard]] Reachability last() const { return last_.load(std::memory_order_acquire); }
    /// How many tries have answered so far.
    [[nodiscard]] std::uint64_t answers() const { return answers_.load(std::memory_order_acquire); }
    /// Waits up to `seconds` for the first answer; true once there is one, false at once when
    /// the probe was not started.
    bool wait_for_first_answer(double seconds);

private:
    void run();
    /// One try: true when the connection was made.
    bool try_once(const std::string& url);

    Options options_;
    const CurlLibrary* curl_ = nullptr;  // set by start
    void* multi_ = nullptr;  // CURLM*, used by the background thread only (and woken from here)
    std::atomic<Reachability> last_{Reachability::local_area};
    std::atomic<std::uint64_t> answers_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

/// The host and port of an http or https address ("https://catalog.example.com:8443/feed"), the
/// scheme's own port when it names none, into `target`; false when it is no such address.
[[nodiscard]] bool probe_target(const std::string& url, ReachabilityProbe::Options& target);

}  // namespace host
