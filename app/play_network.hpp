#pragma once
// The network of `chores play`: libcurl, trusting the system's certificate authorities and the
// one the configuration may add ("catalogue_ca_file"), and the network's reachability from a
// probe of the catalogue's server ("catalogue_host"). Made before the game, which holds its
// client and its probe, and gone after it; connected once the configuration has been read.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/net/curl_http_client.hpp"
#include "host/net/deferred_http_client.hpp"
#include "host/net/reachability_probe.hpp"
#include "host/runtime.hpp"

namespace app {

class PlayNetwork {
public:
    /// What the runtime's http slot gets.
    [[nodiscard]] host::HttpClient* slot() { return &deferred_; }
    [[nodiscard]] host::ReachabilityProbe& probe() { return probe_; }

    /// The client's settings from the configuration (the added certificate authority read);
    /// nullopt with the problems written to err, each naming `file`.
    [[nodiscard]] static std::optional<host::CurlHttpSettings> settings_from(
        const host::Runtime& rt, const std::string& file, std::ostream& err);

    /// Starts the client with the configuration's settings and the probe on the catalogue's
    /// host; false with the problems written to err, each naming `file` (the build list whose
    /// configuration it is).
    bool connect(const host::Runtime& rt, const std::string& file, std::ostream& err);

private:
    std::unique_ptr<host::CurlHttpClient> curl_;
    host::DeferredHttpClient deferred_;
    host::ReachabilityProbe probe_;
};

}  // namespace app
