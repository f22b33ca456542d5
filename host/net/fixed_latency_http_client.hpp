#pragma once
// A network whose transfers end at a fixed simulated time, whatever the real network's timing:
// what scenario runs use, so that a transcript is the same on a fast machine, a loaded one and a
// sanitizer build. It wraps a real client. A transfer started between two polls is due at the
// poll `latency_frames` polls later (the runtime polls once a frame); at that poll the client
// waits, in real time, for the real transfer to end, and only then reports it finished. Before
// its poll it never reads as finished, however early the real answer came.
//
// Time limits are simulated too, so that the wall clock never decides what the game sees: a
// transfer times out, at its poll, with "the transfer for URL took longer than its time limit of
// N s" when its simulated latency is longer than its limit, or when its address is one the
// server never answers (`never_answers`). Any other transfer is waited for however long the real
// one takes, up to `wait_limit_seconds` of real time: past that the network is `stuck()` (the
// transfer stays unfinished for the game), which the run reports as its own error instead of
// playing on with a different outcome.
//
//   host::CurlHttpClient curl(settings);
//   host::FixedLatencyHttpClient http(curl, {.latency_frames = 5, .frame_time = 0.02});
//   slots.http = &http;
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "host/platform/http_client.hpp"

namespace host {

struct FixedLatencySettings {
    /// Polls from a transfer's start to its end; at least 1.
    std::int64_t latency_frames = 1;
    /// Simulated seconds from one poll to the next.
    double frame_time = 0.02;
    /// Simulated seconds a transfer may take when its request sets no limit of its own.
    double time_limit_seconds = 30;
    /// Real seconds a transfer may keep its poll waiting before the network is stuck.
    double wait_limit_seconds = 120;
    /// Whether an address gets no answer at all (a stalled path of the local server).
    std::function<bool(const std::string& url)> never_answers;
};

class FixedLatencyHttpClient final : public HttpClient {
public:
    /// Over `real`, which must outlive it.
    FixedLatencyHttpClient(HttpClient& real, FixedLatencySettings settings);
    ~FixedLatencyHttpClient() override;
    FixedLatencyHttpClient(const FixedLatencyHttpClient&) = delete;
    FixedLatencyHttpClient& operator=(const FixedLatencyHttpClient&) = delete;

    HttpTransferId start_get(const HttpRequest& request) override;
    [[nodiscard]] bool finished(HttpTransferId id) const override;
    HttpResponse take(HttpTransferId id) override;
    void cancel(HttpTransferId id) override;
    void poll() override;
    [[nodiscard]] std::size_t transfers() const override { return transfers_.size(); }

    [[nodiscard]] std::int64_t latency_frames() const { return settings_.latency_frames; }
    /// Why the network cannot go on ("the transfer for URL had no answer after 120 s of real
    /// time"); empty while it can.
    [[nodiscard]] const std::string& stuck() const { return stuck_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Transfer {
        HttpTransferId real = 0;
        std::string url;
        std::uint64_t due_poll = 0;
        Clock::time_point wait_until;
        double limit_seconds = 0;
        bool done = false;
        bool given_up = false;  // past the wait limit: never finished
        HttpResponse response;  // once done
    };
    /// Decides the transfer's outcome at its poll, waiting for the real answer when it has one.
    void settle(Transfer& t);

    HttpClient& real_;
    FixedLatencySettings settings_;
    std::uint64_t polls_ = 0;
    std::map<HttpTransferId, Transfer> transfers_;
    HttpTransferId next_id_ = 1;
    std::string stuck_;
};

}  // namespace host
