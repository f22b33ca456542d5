#include "host/net/fixed_latency_http_client.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace host {

namespace {

/// "0.5", "30": the seconds as a designer wrote them, without trailing zeros.
std::string seconds_text(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

}  // namespace

FixedLatencyHttpClient::FixedLatencyHttpClient(HttpClient& real, FixedLatencySettings settings)
    : real_(real), settings_(std::move(settings)) {
    settings_.latency_frames = std::max<std::int64_t>(1, settings_.latency_frames);
}

FixedLatencyHttpClient::~FixedLatencyHttpClient() {
    // The real client outlives this one and would otherwise keep transfers nobody can take.
    for (auto& [id, t] : transfers_)
        if (t.real) real_.cancel(t.real);
}

HttpTransferId FixedLatencyHttpClient::start_get(const HttpRequest& request) {
    Transfer t;
    t.url = request.url;
    t.limit_seconds =
        request.time_limit_seconds > 0 ? request.time_limit_seconds : settings_.time_limit_seconds;
    t.wait_until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(settings_.wait_limit_seconds));
    t.due_poll = polls_ + static_cast<std::uint64_t>(settings_.latency_frames);
    // The real client's own limit must never end a transfer first: only this client's simulated
    // one is seen by the game, and the wait limit stops the run before the real one is reached.
    t.real = real_.start_get({request.url, settings_.wait_limit_seconds * 2 + t.limit_seconds});
    const HttpTransferId id = next_id_++;
    transfers_.emplace(id, std::move(t));
    return id;
}

void FixedLatencyHttpClient::settle(Transfer& t) {
    const double latency_seconds =
        static_cast<double>(settings_.latency_frames) * settings_.frame_time;
    const bool too_slow = latency_seconds > t.limit_seconds + 1e-9;
    if (too_slow || (settings_.never_answers && settings_.never_answers(t.url))) {
        if (t.real) real_.cancel(t.real);
        t.real = 0;
        t.response = HttpResponse::network_failure("the transfer for " + t.url +
                                                   " took longer than its time limit of " +
                                                   seconds_text(t.limit_seconds) + " s");
        t.done = true;
        return;
    }
    // The real answer is waited for however loaded the machine is: only a server that has
    // stopped answering altogether reaches the wait limit.
    while (!real_.finished(t.real) && Clock::now() < t.wait_until) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        real_.poll();
    }
    if (!real_.finished(t.real)) {
        // The game goes on seeing it running; the run stops at the end of this frame.
        real_.cancel(t.real);
        t.real = 0;
        t.given_up = true;
        if (stuck_.empty())
            stuck_ = "the transfer for " + t.url + " had no answer after " +
                     seconds_text(settings_.wait_limit_seconds) + " s of real time";
        return;
    }
    t.response = real_.take(t.real);
    t.real = 0;
    t.done = true;
}

void FixedLatencyHttpClient::poll() {
    ++polls_;
    real_.poll();
    for (auto& [id, t] : transfers_)
        if (!t.done && !t.given_up && t.due_poll <= polls_) settle(t);
}

bool FixedLatencyHttpClient::finished(HttpTransferId id) const {
    const auto it = transfers_.find(id);
    return it == transfers_.end() || it->second.done;
}

HttpResponse FixedLatencyHttpClient::take(HttpTransferId id) {
    const auto it = transfers_.find(id);
    if (it == transfers_.end()) return unknown_transfer(id);
    if (!it->second.done) return running_transfer(it->second.url);
    HttpResponse r = std::move(it->second.response);
    transfers_.erase(it);
    return r;
}

void FixedLatencyHttpClient::cancel(HttpTransferId id) {
    const auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    // A settled transfer has nothing left to cancel in the real client.
    if (it->second.real) real_.cancel(it->second.real);
    transfers_.erase(it);
}

}  // namespace host
