// The local HTTPS server itself: which addresses it never answers (what a scenario run times out
// without waiting), and its accepted connections sending small answers at once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/https_server.hpp"
#include "host/net/curl_http_client.hpp"
#include "tests/host_probes.hpp"

namespace {

TEST(HttpsServer, StallsOnlyTheStalledPathsUnderItsOwnNames) {
    host_test::TempDir dir;
    app::HttpsServer server(dir.path(""), {"catalog.test"});
    server.serve("/icons/a.png", "a");
    server.stall("/icons/slow.png");
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string url;
        bool stalls;
    };
    const Case cases[] = {
        {"https://catalog.test/icons/slow.png", true},
        {"HTTPS://Catalog.Test/icons/slow.png", true},
        {"https://catalog.test:8443/icons/slow.png", true},
        {"https://user@catalog.test/icons/slow.png", true},
        {"https://catalog.test/icons/slow.png?size=2#top", true},
        {"https://catalog.test/icons/slow%2Epng", true},
        {server.url("/icons/slow.png"), true},
        {"https://catalog.test/icons/a.png", false},
        {"https://catalog.test/icons/slow.png/", false},
        {"https://catalog.test/icons/SLOW.png", false},
        {"https://catalog.test", false},
        {"https://other.test/icons/slow.png", false},   // fails its certificate instead
        {"http://catalog.test/icons/slow.png", false},  // fails the handshake instead
        {"catalog.test/icons/slow.png", false},
        {"", false},
        {"https://catalog.test/icons/slow.png%", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server.stalls(c.url), c.stalls) << c.url;
}

/// The TCP sockets of this process bound to `port` with a peer: the server's accepted
/// connections (its listening socket has no peer, the client's are bound elsewhere).
std::vector<int> accepted_on(int port) {
    std::vector<int> fds;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(e.path().filename().c_str());
        sockaddr_in self{}, peer{};
        socklen_t n = sizeof self, m = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &n) != 0 ||
            self.sin_family != AF_INET || ntohs(self.sin_port) != port)
            continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &m) == 0) fds.push_back(fd);
    }
    return fds;
}

TEST(HttpsServer, ItsConnectionsSendSmallAnswersWithoutWaitingForAnAcknowledgement) {
    host_test::TempDir dir;
    app::HttpsServer server(dir.path(""));
    server.stall("/held");  // keeps the connection open while it is looked at
    host::CurlHttpClient http({server.ca_file(), 30, 5, 1u << 20, {}});
    const auto id = http.start_get({server.url("/held")});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.requests() < 1 && std::chrono::steady_clock::now() < until) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.requests(), 1);
    const std::vector<int> fds = accepted_on(server.port());
    ASSERT_FALSE(fds.empty()) << "no accepted connection found";
    for (const int fd : fds) {
        int on = 0;
        socklen_t size = sizeof on;
        ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size), 0);
        EXPECT_NE(on, 0) << "TCP_NODELAY is off on the accepted socket " << fd;
    }
    http.cancel(id);
}

}  // namespace
