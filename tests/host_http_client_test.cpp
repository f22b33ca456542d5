// The network on libcurl against a real HTTPS server on 127.0.0.1: answers, error statuses,
// redirects, the time limit, connections closed early, the size limit, certificates that do not
// verify, and a poll that never waits.
#include <gtest/gtest.h>

#include <chrono>

#include "app/https_server.hpp"
#include "host/net/curl_http_client.hpp"
#include "tests/host_probes.hpp"
#include "tests/net_fetch.hpp"

namespace {

using net_test::fetch;

// Runs host::CurlHttpClient through real transfers against a local HTTPS server whose paths each
// produce one kind of outcome. The fixture starts the server and hands out settings that trust its
// certificate and keep the limits small; a test builds its client from them, changing a value
// where it needs to. Requests go either through fetch, which gives back the response, or through
// start_get, poll, finished, take and cancel, where the test watches the transfer itself. The last
// test needs no server and checks how settings are read from a runtime.
class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() : server(dir.path("")) {
        server.serve("/hello.txt", "hello, house");
        server.serve("/missing", "gone", 404);
        server.serve("/broken", "oops", 500);
        server.redirect("/moved", "/hello.txt");
        // Redirects to itself, so the transfer can end only at the client's redirect limit.
        server.redirect("/loop", "/loop");
        server.redirect("/to-a-file", "file:///etc/hostname");
        server.stall("/stall");
        server.close_early("/cut");
        // The limit in settings() is 100000 bytes, so the 200000 here are twice too many and the
        // 50000 below fit. An unannounced body gives no length ahead, so the client has to count
        // it as it arrives.
        server.serve("/big", std::string(200000, 'b'));
        server.unannounced("/big-chunked", 200000);
        server.unannounced("/small-chunked", 50000);
    }
    // The bundle is the server's own authority file; without it no transfer here would get past
    // the certificate check.
    host::CurlHttpSettings settings() const {
        host::CurlHttpSettings s;
        s.ca_bundle_path = server.ca_file();
        s.max_response_bytes = 100000;
        s.time_limit_seconds = 5;
        return s;
    }

    // Must stay declared before the server, whose constructor takes its path: members are built in
    // this order and destroyed in reverse.
    host_test::TempDir dir;
    app::HttpsServer server;
};

struct Case {
    const char* what;
    std::string url;
    // The transfer itself failed. In the cases below it never comes together with http_error,
    // which means a complete answer with an error status, whose body is kept.
    bool network_error;
    bool http_error;
    // 0 leaves the status unchecked.
    long status;
    const char* error_holds;  // empty: no error
    // Empty means not compared, though a network error must still come with an empty body.
    std::string body;
};

TEST_F(HttpClientTest, AnswersAndFailuresOfEachKind) {
    host::CurlHttpClient http(settings());
    const std::string port = std::to_string(server.port());
    // A failed transfer can still carry a status, because the headers came before the failure: 302
    // for the redirects that were not followed to an end, 200 for the bodies cut short or too
    // large.
    const Case cases[] = {
        {"text", server.url("/hello.txt"), false, false, 200, "", "hello, house"},
        {"redirect followed", server.url("/moved"), false, false, 200, "", "hello, house"},
        {"not found", server.url("/missing"), false, true, 404, "404", "gone"},
        {"server error", server.url("/broken"), false, true, 500, "500", "oops"},
        {"no such page", server.url("/nothing"), false, true, 404, "404 Not Found", "no such page"},
        {"redirect loop", server.url("/loop"), true, false, 302, "Maximum (5) redirects followed",
         ""},
        {"redirect to a file", server.url("/to-a-file"), true, false, 302, "not supported", ""},
        {"closed early", server.url("/cut"), true, false, 200, "transfer closed with", ""},
        {"announced too large", server.url("/big"), true, false, 200,
         "larger than the limit of 100000 bytes", ""},
        {"too large as it arrives", server.url("/big-chunked"), true, false, 200,
         "larger than the limit of 100000 bytes", ""},
        {"within the limit unannounced", server.url("/small-chunked"), false, false, 200, "",
         std::string(50000, 'x')},
        {"wrong host name", "https://localhost:" + port + "/hello.txt", true, false, 0, "localhost",
         ""},
        {"plain http to the TLS port", "http://127.0.0.1:" + port + "/hello.txt", true, false, 0,
         "127.0.0.1", ""},
        {"not http", "file:///etc/hostname", true, false, 0, "\"file\" not supported", ""},
        {"no address", "", true, false, 0, "", ""},
    };
    // One client runs the cases in turn, so a failed transfer must leave it able to do the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::HttpResponse r = fetch(http, {c.url});
        EXPECT_EQ(r.network_error, c.network_error) << r.error;
        EXPECT_EQ(r.http_error, c.http_error) << r.error;
        if (c.status) {
            EXPECT_EQ(r.status, c.status);
        }
        if (*c.error_holds) {
            EXPECT_NE(r.error.find(c.error_holds), std::string::npos) << r.error;
        }
        // Works in both directions: a failure needs an error text and a success must have none.
        EXPECT_EQ(r.error.empty(), !c.network_error && !c.http_error) << r.error;
        if (!c.body.empty()) {
            EXPECT_EQ(r.body, c.body);
        }
        if (c.network_error) {
            EXPECT_TRUE(r.body.empty()) << "a failed transfer keeps no body";
        }
    }
    EXPECT_EQ(http.transfers(), 0u);
}

TEST_F(HttpClientTest, TheServersCertificateIsTrustedOnlyThroughTheBundle) {
    const std::pair<std::string, const char*> bundles[] = {
        {"", "SSL"},  // the system's authorities (or none, on a machine without them)
        {dir.path("no-such-bundle.pem"), "no-such-bundle.pem"},
    };
    for (const auto& [bundle, error_holds] : bundles) {
        SCOPED_TRACE(bundle);
        host::CurlHttpSettings s = settings();
        s.ca_bundle_path = bundle;
        host::CurlHttpClient http(s);
        const host::HttpResponse r = fetch(http, {server.url("/hello.txt")});
        // Neither an empty path nor a bundle that does not exist may turn verification off; the
        // request fails and no body is handed out.
        EXPECT_TRUE(r.network_error);
        EXPECT_NE(r.error.find(error_holds), std::string::npos) << r.error;
        EXPECT_EQ(r.body, "");
    }
}

TEST_F(HttpClientTest, TheTimeLimitEndsAStalledTransferAndARequestCanSetItsOwn) {
    // The stall lasts far longer than either limit, so only a limit ends these transfers, and
    // never before it is reached: how much later depends on the machine's load, not checked.
    host::CurlHttpSettings s = settings();
    s.time_limit_seconds = 0.1;
    host::CurlHttpClient http(s);
    struct Case {
        const char* what;
        double own_limit;  // 0: the client's
        // Seconds, 0.01 below the limit in force, so that clock rounding does not fail the test.
        double at_least;
    };
    const Case cases[] = {
        {"the client's limit", 0, 0.09},
        {"the request's own, longer limit", 0.4, 0.39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const host::HttpResponse r = fetch(http, {server.url("/stall"), c.own_limit}, 60);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(r.network_error);
        EXPECT_NE(r.error.find("Timeout was reached"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("/stall"), std::string::npos) << r.error;
        // The second row shows that a request can lengthen the client's limit: ending at 0.1 s
        // would miss its 0.39.
        EXPECT_GE(took, c.at_least);
    }
}

TEST_F(HttpClientTest, PollNeverWaitsForASlowServer) {
    host::CurlHttpClient http(settings());
    std::vector<host::HttpTransferId> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(http.start_get({server.url("/stall")}));
    // The longest single poll, since an average over 50 could hide one that blocked.
    double worst = 0;
    for (int frame = 0; frame < 50; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        http.poll();
        worst = std::max(
            worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The 50 rounds give the connections at least 100 ms to get going, far less than the 5 s
        // limit, so no transfer should have ended by the check below.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A poll that waited for the network would take the time limit (5 s) or the stall's 20 s;
    // half a second is far above a busy machine's pauses and far below either.
    EXPECT_LT(worst, 0.5);
    for (const auto id : ids)
        EXPECT_FALSE(http.finished(id));
    EXPECT_EQ(http.transfers(), 8u);
    for (const auto id : ids)
        http.cancel(id);
    // Cancelling drops a transfer from the count at once, with no poll in between.
    EXPECT_EQ(http.transfers(), 0u);
}

TEST_F(HttpClientTest, UnknownAndUnfinishedTransfersAnswerAnErrorNotAnAnswer) {
    host::CurlHttpClient http(settings());
    // An id that was never given out counts as finished, so a loop waiting on it ends, and taking
    // it then gives an error.
    EXPECT_TRUE(http.finished(12345));
    EXPECT_TRUE(http.take(12345).network_error);
    const auto id = http.start_get({server.url("/stall")});
    // Taking too early reports an error but does not consume the transfer, which the count of 1
    // below confirms.
    const host::HttpResponse early = http.take(id);
    EXPECT_TRUE(early.network_error);
    EXPECT_NE(early.error.find("still running"), std::string::npos) << early.error;
    EXPECT_EQ(http.transfers(), 1u) << "the transfer goes on";
    http.cancel(id);
    // A second cancel of the same id must be harmless.
    http.cancel(id);
    EXPECT_EQ(http.transfers(), 0u);
}

TEST(HttpSettings, ReadFromTheConfigurationWithDefaultsForWhatDoesNotFit) {
    struct Row {
        const char* limit;
        const char* size;
        double want_limit;
        std::size_t want_size;
        std::size_t problems;
    };
    const host::CurlHttpSettings defaults;
    // The largest size, 268435456, is accepted and one more is refused. The whole text must be a
    // number of the right kind: "5 " fails on its trailing space, "1e6" is no byte count, and "-1"
    // must not wrap round to a huge size. A refused value falls back to its default and adds one
    // problem.
    const Row rows[] = {
        {"", "", defaults.time_limit_seconds, defaults.max_response_bytes, 0},
        {"2.5", "4096", 2.5, 4096, 0},
        {"0.1", "268435456", 0.1, 268435456, 0},
        {"0", "0", defaults.time_limit_seconds, defaults.max_response_bytes, 2},
        {"ten", "1e6", defaults.time_limit_seconds, defaults.max_response_bytes, 2},
        {"601", "268435457", defaults.time_limit_seconds, defaults.max_response_bytes, 2},
        {"5 ", "-1", defaults.time_limit_seconds, defaults.max_response_bytes, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.limit) + " / " + r.size);
        host::Runtime rt;
        rt.set_setting("http_ca_bundle", "/etc/chores/ca.pem");
        // An empty column leaves the setting unset, so the first row tests absent settings rather
        // than empty ones.
        if (*r.limit) rt.set_setting("http_time_limit_seconds", r.limit);
        if (*r.size) rt.set_setting("http_max_response_bytes", r.size);
        std::vector<std::string> problems;
        const host::CurlHttpSettings s = host::http_settings_from(rt, problems);
        EXPECT_EQ(s.ca_bundle_path, "/etc/chores/ca.pem");
        EXPECT_DOUBLE_EQ(s.time_limit_seconds, r.want_limit);
        EXPECT_EQ(s.max_response_bytes, r.want_size);
        ASSERT_EQ(problems.size(), r.problems);
        if (r.problems) {
            // Position 0 means that the message begins with the setting's name; the time limit's
            // problem comes before the size's.
            EXPECT_EQ(problems[0].find("http_time_limit_seconds: "), 0u) << problems[0];
            EXPECT_NE(problems[0].find(r.limit), std::string::npos) << problems[0];
        }
    }
}

}  // namespace
