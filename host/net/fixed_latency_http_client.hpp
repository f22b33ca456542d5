#pragma once
// A network whose transfers end at a fixed simulated time, whatever the real network's timing:
// what scenario runs use, so that a transcript is the same on a fast machine, a loaded one and a
// sanitizer build. It wraps a real client. A transfer started between two polls is due at the
// poll `latency_frames` polls later (the runtime polls once a frame); at that poll the client
// waits, in real time, for the real transfer to end, and only then reports it finished. Before
// its poll it never reads as finished, however early the real answer came.
//
// Time limits are counted here, not by the real client, so that their failure reads the same in
// every run: a transfer whose real transfer has not ended `time limit` real seconds after it
// started is cancelled at its poll, with "the transfer for URL took longer than its time limit
// of N s" (the real client is given a longer limit, which it never reaches first).
//
//   host::CurlHttpClient curl(settings);
//   host::FixedLatencyHttpClient http(curl, 5, settings.time_limit_seconds);
//   slots.http = &http;
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "host/platform/http_client.hpp"

namespace host {

class FixedLatencyHttpClient final : public HttpClient {
public:
    /// Over `real` (which must outlive it); `latency_frames` is at least 1; `time_limit_seconds`
    /// is the limit of a request that sets none of its own.
    FixedLatencyHttpClient(HttpClient& real, std::int64_t latency_frames,
                           double time_limit_seconds);
    ~FixedLatencyHttpClient() override;
    FixedLatencyHttpClient(const FixedLatencyHttpClient&) = delete;
    FixedLatencyHttpClient& operator=(const FixedLatencyHttpClient&) = delete;

    HttpTransferId start_get(const HttpRequest& request) override;
    [[nodiscard]] bool finished(HttpTransferId id) const override;
    HttpResponse take(HttpTransferId id) override;
    void cancel(HttpTransferId id) override;
    void poll() override;
    [[nodiscard]] std::size_t transfers() const override { return transfers_.size(); }

    [[nodiscard]] std::int64_t latency_frames() const { return latency_frames_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Transfer {
        HttpTransferId real = 0;
        std::string url;
        std::uint64_t due_poll = 0;
        Clock::time_point deadline;
        double limit_seconds = 0;
        bool done = false;
        HttpResponse response;  // once done
    };
    /// Waits for the real transfer to end (or its deadline), then holds its answer.
    void settle(Transfer& t);

    HttpClient& real_;
    std::int64_t latency_frames_;
    double time_limit_seconds_;
    std::uint64_t polls_ = 0;
    std::map<HttpTransferId, Transfer> transfers_;
    HttpTransferId next_id_ = 1;
};

}  // namespace host
