/*
 * A background thread opens a plain connection to one host and port again and again through
 * libcurl, and publishes each result in atomics that readers load without waiting. Setup takes the
 * library, the multi handle and the thread in that order and undoes the earlier ones when a later
 * one fails, so a joinable thread_ means that all three are there; the destructor and the wait for
 * a first answer rely on this. mutex_ and changed_ carry both news of an answer and the request to
 * stop.
 */
#include "host/net/reachability_probe.hpp"

#include "host/net/curl_library.hpp"

#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace host {

namespace {

CURLM* multi_of(void* m) {
    return static_cast<CURLM*>(m);
}

// Rounds up, so 0.0004 s gives 1 ms and not 0, which libcurl reads as its default connect timeout.
// The negated test also sends NaN to 1, and the cap of an hour (3,600,000 ms) fits a 32-bit long.
long whole_milliseconds(double seconds) {
    if (!(seconds > 0)) return 1;
    return static_cast<long>(std::ceil(std::fmin(seconds, 3600.0) * 1000.0));
}

}  // namespace

bool probe_target(const std::string& url, ReachabilityProbe::Options& target) {
    std::string unavailable;
    const CurlLibrary* curl = curl_library(unavailable);
    if (!curl) return false;
    CURLU* u = curl->url();
    if (!u) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    bool found = false;
    // The chain stops at the first failure and leaves the later strings null. Schemes unknown to
    // this libcurl pass the parse, so the test on s decides; an https address without a port
    // yields 443.
    if (curl->url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl->url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl->url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl->url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        const std::string s = scheme;
        const long number = std::strtol(port, nullptr, 10);
        if ((s == "https" || s == "http") && *host && number > 0 && number < 65536) {
            // Written only once every check has passed: a refused address leaves target as it was,
            // and the timing options are never touched.
            target.host = host;
            target.port = number;
            found = true;
        }
    }
    curl->free_text(scheme);
    curl->free_text(host);
    curl->free_text(port);
    curl->url_cleanup(u);
    return found;
}

bool ReachabilityProbe::start(Options options, std::string& why) {
    if (thread_.joinable()) return true;
    // Stored before the thread exists, so run reads the options without a lock.
    options_ = std::move(options);
    curl_ = curl_library(why);
    if (!curl_) return false;
    // Counted by libcurl, as the network client's: matched in the destructor.
    curl_->global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_->multi_init();
    if (!multi_) {
        curl_->global_cleanup();
        why = "the network library cannot start";
        return false;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        curl_->multi_cleanup(multi_of(multi_));
        multi_ = nullptr;
        curl_->global_cleanup();
        why = std::string("no thread for the network's probe: ") + e.what();
        return false;
    }
    return true;
}

ReachabilityProbe::~ReachabilityProbe() {
    if (!thread_.joinable()) return;
    {
        // Stored under the mutex so that run cannot test the flag, miss the notification and then
        // sleep for its whole pause.
        std::lock_guard lock(mutex_);
        stopping_.store(true, std::memory_order_release);
    }
    // Out of its wait between tries, and out of libcurl's wait within one. A name still being
    // looked up is left to libcurl's resolver, which does not hold up the cleanup.
    changed_.notify_all();
    curl_->multi_wakeup(multi_of(multi_));
    // The thread uses the multi handle until it returns, so the cleanup has to follow the join.
    thread_.join();
    curl_->multi_cleanup(multi_of(multi_));
    curl_->global_cleanup();
}

bool ReachabilityProbe::wait_for_first_answer(double seconds) {
    if (!thread_.joinable()) return false;  // not started: no answer is coming
    std::unique_lock lock(mutex_);
    // answers_ grows under the same mutex, so an answer cannot slip in between the test and the
    // wait. On a timeout the result is that of a last test.
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return answers() > 0; });
}

bool ReachabilityProbe::try_once(const std::string& url) {
    CURL* e = curl_->easy_init();
    if (!e) return false;
    curl_->easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl_->easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
    curl_->easy_setopt(e, CURLOPT_NOPROXY, "*");
    // A connection kept from an earlier try would say nothing about the network now, so each try
    // makes its own and closes it.
    curl_->easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_->easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                       whole_milliseconds(options_.time_limit_seconds));
    CURLM* multi = multi_of(multi_);
    bool connected = false;
    if (curl_->multi_add_handle(multi, e) == CURLM_OK) {
        // A stop ends the loop with connected still false; run drops that result.
        for (bool done = false; !done && !stopping_.load(std::memory_order_acquire);) {
            int running = 0;
            curl_->multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_->multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE && m->easy_handle == e) {
                    done = true;
                    connected = m->data.result == CURLE_OK;
                }
            // libcurl's own time-outs end the try; the wait is woken by the destructor.
            if (!done) curl_->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        curl_->multi_remove_handle(multi, e);
    }
    curl_->easy_cleanup(e);
    return connected;
}

void ReachabilityProbe::run() {
    const std::string url = "http://" + options_.host + ":" + std::to_string(options_.port) + "/";
    const auto pause = std::chrono::duration<double>(options_.refresh_seconds);
    while (!stopping_.load(std::memory_order_acquire)) {
        const bool connected = try_once(url);
        std::unique_lock lock(mutex_);
        // Tested again under the lock, so that a try cut short by the destructor is not published
        // as a missing network.
        if (stopping_.load(std::memory_order_acquire)) break;
        // Stored before the count: a reader that sees answers() above 0 also sees the answer
        // behind it.
        last_.store(connected ? Reachability::local_area : Reachability::none,
                    std::memory_order_release);
        answers_.fetch_add(1, std::memory_order_acq_rel);
        changed_.notify_all();
        // The pause starts after the answer, so tries lie refresh_seconds plus the length of a try
        // apart. Only a stop ends it early.
        changed_.wait_for(lock, pause,
                          [this] { return stopping_.load(std::memory_order_acquire); });
    }
}

}  // namespace host
