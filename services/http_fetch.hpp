#pragma once
// One plain GET as a timed routine of the component that starts it: the transfer is polled frame
// by frame and released however the routine ends (finished, stopped, or its component destroyed).
// Without a network the request fails in the next frame, as a transfer that found no connection
// would.
//
//   start_routine(services::fetch(runtime(), url, [this](const host::HttpResponse& r) { ... }));
#include <functional>
#include <string>

#include "host/host.hpp"
#include "host/platform/http_client.hpp"

namespace services {

host::Routine fetch(host::Runtime& rt, std::string url,
                    std::function<void(const host::HttpResponse&)> finish);

}  // namespace services
