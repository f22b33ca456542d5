#pragma once
// Waiting for the network in tests: a transfer polled until it ends, and frames stepped until a
// condition holds, each with a real-time bound so that a broken case fails instead of hanging:
// a minute, far more than a loaded machine or a sanitizer build ever needs.
#include <chrono>
#include <functional>
#include <thread>

#include "host/platform/http_client.hpp"
#include "host/runtime.hpp"

namespace net_test {

inline host::HttpResponse fetch(host::HttpClient& http, const host::HttpRequest& request,
                                double max_seconds = 60) {
    const host::HttpTransferId id = http.start_get(request);
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    while (!http.finished(id) && std::chrono::steady_clock::now() < until) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return http.take(id);
}

/// Steps frames of 20 ms until `done` holds or max_seconds of real time pass; whether it held.
inline bool step_until(host::Runtime& rt, const std::function<bool()>& done,
                       double max_seconds = 60) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        rt.step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace net_test
