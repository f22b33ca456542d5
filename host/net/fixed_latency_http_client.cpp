/*
 * Wraps another HttpClient and releases its answers by poll count instead of arrival time. Each
 * transfer here has its own id and holds the id of the real one, which is 0 once settled. poll
 * advances the count, moves the real client on and calls settle for whatever is due; settle may
 * block until the answer or the deadline. finished and take look only at the stored outcome, so an
 * early answer stays hidden.
 */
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

FixedLatencyHttpClient::FixedLatencyHttpClient(HttpClient& real, std::int64_t latency_frames,
                                               double time_limit_seconds)
    : real_(real),
      latency_frames_(std::max<std::int64_t>(1, latency_frames)),
      time_limit_seconds_(time_limit_seconds) {}

FixedLatencyHttpClient::~FixedLatencyHttpClient() {
    // The real client outlives this one and would otherwise keep transfers nobody can take.
    for (auto& [id, t] : transfers_)
        if (t.real) real_.cancel(t.real);
}

HttpTransferId FixedLatencyHttpClient::start_get(const HttpRequest& request) {
    Transfer t;
    t.url = request.url;
    t.limit_seconds =
        request.time_limit_seconds > 0 ? request.time_limit_seconds : time_limit_seconds_;
    t.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(t.limit_seconds));
    // With a latency of 5, a transfer started after poll 10 is due at poll 15. As the latency is
    // at least 1, none is due before the next poll.
    t.due_poll = polls_ + static_cast<std::uint64_t>(latency_frames_);
    // The real client's own limit comes later than ours, so that ours is the one that fails.
    t.real = real_.start_get({request.url, t.limit_seconds * 2 + 1});
    const HttpTransferId id = next_id_++;
    transfers_.emplace(id, std::move(t));
    return id;
}

void FixedLatencyHttpClient::settle(Transfer& t) {
    // The real client moves on only when polled, so the wait has to poll it as well as sleep.
    while (!real_.finished(t.real) && Clock::now() < t.deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        real_.poll();
    }
    // An answer that came in time counts, however late its poll.
    if (!real_.finished(t.real)) {
        real_.cancel(t.real);
        t.response = HttpResponse::network_failure("the transfer for " + t.url +
                                                   " took longer than its time limit of " +
                                                   seconds_text(t.limit_seconds) + " s");
    } else {
        t.response = real_.take(t.real);
    }
    // Both branches above made the real client give up this id; 0 keeps cancel and the destructor
    // from using it again.
    t.real = 0;
    t.done = true;
}

void FixedLatencyHttpClient::poll() {
    // Counted before the due check, so that this poll is itself the one compared with due_poll.
    ++polls_;
    real_.poll();
    // settle changes a transfer but not the map, so the walk stays valid. Transfers due together
    // are settled in the order of their ids, and waiting for one also moves the others on.
    for (auto& [id, t] : transfers_)
        if (!t.done && t.due_poll <= polls_) settle(t);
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
