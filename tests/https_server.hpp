#pragma once
// The tests' and benchmarks' name for the local HTTPS server (app/https_server.hpp), which
// scenario runs serve their folders with too.
#include "app/https_server.hpp"

namespace net_test {
using TestHttpsServer = app::HttpsServer;
}  // namespace net_test
