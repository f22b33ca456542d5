// Scenarios that serve a folder over local HTTPS: the reader's "serve" key, the fixed simulated
// latency of a transfer (a slow server and a fast one give the same transcript), and the client
// that holds a transfer back until its poll, times it out in simulated time only, and stops the
// run instead when the server stops answering.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/https_server.hpp"
#include "app/quote.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "host/net/curl_http_client.hpp"
#include "host/net/fixed_latency_http_client.hpp"
#include "tests/host_probes.hpp"
#include "tests/net_fetch.hpp"

namespace {

using nlohmann::json;

// Beside the served example, so that its folder is found.
constexpr const char* file = "data/scenarios/test.json";

// Wraps a serve block in an otherwise valid scenario, so every message a test gets back comes from
// the serve key alone.
json serving(json serve) {
    return {{"build", "../examples/web_catalog_build.json"}, {"serve", std::move(serve)}};
}

// First reads a block that uses all five keys, then runs a table of bad blocks, each with the full
// list of messages it must give.
TEST(ScenarioServe, ReadsTheKeyAndNamesEachBadValue) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(
        serving(json::parse(R"({"folder": "served/web_catalog", "host": "catalog.test",
            "latency": 0.05, "delay": 0.2, "answers": {"/a.png": 500, "/b": "stall"}})")),
        file, errors);
    ASSERT_TRUE(s) << errors.front();
    ASSERT_TRUE(s->serve);
    // The folder comes back joined to the scenario file's own folder, not as the key spells it.
    EXPECT_EQ(s->serve->folder, "data/scenarios/served/web_catalog");
    EXPECT_EQ(s->serve->host, "catalog.test");
    // 0.05 / 0.02 is 2.5 frames, which becomes 3. With a frame of 1.0 s the same latency is 0.05
    // of a frame and still takes 1, so no transfer ends in the frame that started it.
    EXPECT_EQ(s->serve->latency_frames(0.02), 3) << "0.05 s is rounded up to whole frames";
    EXPECT_EQ(s->serve->latency_frames(1.0), 1) << "at least one frame";
    // The JSON object keeps its keys sorted, so "/a.png" is entry 0 and "/b" entry 1 whatever
    // order the text has them in.
    ASSERT_EQ(s->serve->answers.size(), 2u);
    EXPECT_EQ(s->serve->answers[0].status, 500);
    EXPECT_EQ(s->serve->answers[1].status, 0) << "a stall";

    struct Case {
        const char* serve;
        // Without the scenario's file name, which the loop below puts before each one.
        std::vector<std::string> messages;
    };
    // Where a block has several faults the messages follow the sorted keys: delay before latency,
    // and "/y", "/z", "x" since a slash sorts before letters. "served/../../scenes" starts inside
    // but resolves to data/scenes, so checking only the first step of a path would let it through.
    const Case cases[] = {
        {R"("served")", {R"(serve: expected {"folder": "...", "host": "..."})"}},
        {R"({})", {"serve: needs a folder", "serve: needs a host"}},
        {R"({"folder": "nowhere", "host": "catalog.test"})",
         {R"(serve.folder: no folder "data/scenarios/nowhere")"}},
        {R"({"folder": "", "host": "catalog.test"})", {"serve.folder: expected a folder name"}},
        {R"({"folder": "/", "host": "catalog.test"})",
         {R"(serve.folder: "/" leads outside the scenario's folder (a served folder is a path )"
          "inside it)"}},
        {R"({"folder": "../examples", "host": "catalog.test"})",
         {R"(serve.folder: "../examples" leads outside the scenario's folder (a served folder )"
          "is a path inside it)"}},
        {R"({"folder": "served/../../scenes", "host": "catalog.test"})",
         {R"(serve.folder: "served/../../scenes" leads outside the scenario's folder (a served )"
          "folder is a path inside it)"}},
        {R"({"folder": "served", "host": "127.0.0.1"})",
         {R"(serve.host: expected a host name ("catalog.test"))"}},
        {R"({"folder": "served", "host": "bad host"})",
         {R"(serve.host: expected a host name ("catalog.test"))"}},
        {R"({"folder": "served", "host": "-a.test"})",
         {R"(serve.host: expected a host name ("catalog.test"))"}},
        {R"({"folder": "served", "host": "a.test", "latency": -1, "delay": 11})",
         {"serve.delay: expected real seconds from 0 to 10",
          "serve.latency: expected simulated seconds from 0 to 60"}},
        {R"({"folder": "served", "host": "a.test", "answers": {"x": 500, "/y": 200, "/z": "slow"}})",
         {R"(serve.answers./y: expected a status from 400 to 599 or "stall")",
          R"(serve.answers./z: expected a status from 400 to 599 or "stall")",
          R"(serve.answers.x: expected a path starting with "/")"}},
        {R"({"folder": "served", "host": "a.test", "port": 443})",
         {"serve.port: unknown key (serve has folder, host, latency, delay, answers)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        EXPECT_FALSE(app::read_scenario(serving(json::parse(c.serve)), file, found)) << c.serve;
        std::vector<std::string> expected;
        for (const auto& m : c.messages)
            expected.push_back(std::string(file) + ": " + m);
        // The whole list is compared, so a missing message, an extra one or a changed order fails
        // the case.
        EXPECT_EQ(found, expected) << c.serve;
    }
}

// Neither folder name has a ".." or a leading slash, so the text of the path looks fine in both
// cases. Only following the link tells "out", which ends in elsewhere, from "in", which ends in
// scenarios/served.
TEST(ScenarioServe, AFolderThatLinksOutOfTheScenariosFolderIsRefused) {
    host_test::TempDir dir;
    const std::string scenario = dir.write("scenarios/s.json", "{}");
    dir.write("elsewhere/secret.txt", "x");
    dir.write("scenarios/served/inside.txt", "x");
    ASSERT_EQ(::symlink(dir.path("elsewhere").c_str(), dir.path("scenarios/out").c_str()), 0);
    // A relative target is resolved from the folder that holds the link, so this one points to
    // scenarios/served.
    ASSERT_EQ(::symlink("served", dir.path("scenarios/in").c_str()), 0);
    std::vector<std::string> errors;
    EXPECT_FALSE(
        app::read_scenario(serving({{"folder", "out"}, {"host", "a.test"}}), scenario, errors));
    EXPECT_EQ(errors, std::vector<std::string>{
                          app::name_shown(scenario) +
                          R"(: serve.folder: "out" leads outside the scenario's folder (a served )"
                          "folder is a path inside it) through a link"});
    errors.clear();
    EXPECT_TRUE(
        app::read_scenario(serving({{"folder", "in"}, {"host", "a.test"}}), scenario, errors))
        << "a link that stays inside is followed";
}

/// A server with a folder of its own to serve, and a client that reaches it.
class ServedFolder : public ::testing::Test {
protected:
    // secret.txt lies beside the served folder, one step up, as the target that the escaping paths
    // and the link try to reach. The assertion sits here and not in a constructor because a fatal
    // gtest assertion needs a function returning void; if it fails, the test body is skipped.
    void SetUp() override {
        dir.write("served/a.txt", "first");
        dir.write("served/pictures/b.png", "png");
        dir.write("secret.txt", "not served");
        std::string error;
        ASSERT_TRUE(server.serve_folder(dir.path("served"), error)) << error;
    }
    host::HttpResponse get(const std::string& path) {
        return net_test::fetch(http, {server.url(path)});
    }

    // The order of these members matters: the server is built from the folder's path and the
    // client from the server's certificate file. They are destroyed in reverse, so the folder
    // outlasts both users.
    host_test::TempDir dir;
    app::HttpsServer server{dir.path("")};
    host::CurlHttpClient http{{server.ca_file(), 5, 5, 1u << 20, {}}};
};

// No content is fixed at the start: a file changed or created while the server runs is served as
// it is now. A route set with serve() wins over a file of the same path.
TEST_F(ServedFolder, AFileIsReadWhenItIsAskedFor) {
    EXPECT_EQ(get("/a.txt").body, "first");
    dir.write("served/a.txt", "second");
    dir.write("served/new.txt", "made after the start");
    EXPECT_EQ(get("/a.txt").body, "second");
    EXPECT_EQ(get("/new.txt").body, "made after the start");
    server.serve("/a.txt", "a route comes first");
    EXPECT_EQ(get("/a.txt").body, "a route comes first");
}

TEST_F(ServedFolder, OnlyAPlainPathToARegularFileInsideIsServed) {
    // This link lies inside the served folder but ends at the secret file outside it, so it must
    // give 404, unlike same.txt below.
    ASSERT_EQ(::symlink(dir.path("secret.txt").c_str(), dir.path("served/link.txt").c_str()), 0);
    ASSERT_EQ(::symlink("a.txt", dir.path("served/same.txt").c_str()), 0);
    // Opening a pipe for reading normally blocks until a writer comes, so a server that opened it
    // like a file would hang here instead of answering 404.
    ASSERT_EQ(::mkfifo(dir.path("served/pipe").c_str(), 0600), 0);
    const auto served = get("/pictures/b.png");
    EXPECT_TRUE(served.ok()) << served.error;
    EXPECT_EQ(served.body, "png");
    EXPECT_EQ(get("/same.txt").body, "first") << "a link that stays inside is followed";
    // (The client takes "." and ".." steps out itself; spelt with escapes they reach the server.)
    for (const char* path :
         {"/", "/pictures", "/pictures/", "//a.txt", "/pictures//b.png", "/%2e/a.txt",
          "/pictures/%2e%2e/a.txt", "/%2e%2e/secret.txt", "/pictures/%2e%2e/%2e%2e/secret.txt",
          "/a.txt%00", "/link.txt", "/pipe", "/missing.txt"}) {
        // Dot steps are refused even where they lead to a served file: "/pictures/%2e%2e/a.txt"
        // decodes to a path that resolves to a.txt and still gives 404. "/a.txt%00" decodes to a
        // name with a zero byte, which would be cut to "a.txt" if handled as a C string.
        const auto r = get(path);
        EXPECT_TRUE(r.http_error) << path;
        EXPECT_EQ(r.status, 404) << path;
        // "not served" is the text of secret.txt, so this catches the file leaking through the
        // body of an error page.
        EXPECT_EQ(r.body.find("not served"), std::string::npos) << path;
    }
}

// The served example with no stall.
std::optional<app::Scenario> served_example() {
    std::vector<std::string> errors;
    auto s = app::read_scenario(std::string(CHORES_SOURCE_DIR) + "/data/scenarios/web_catalog.json",
                                errors);
    EXPECT_TRUE(s);
    // Emptying the list drops the example's special answers, so every path is answered from the
    // folder. The result is empty if the example can't be read, and callers must check it.
    if (s) s->serve->answers.clear();
    return s;
}

// The served example with the server answering after `delay` real seconds.
std::string transcript_with_delay(double delay) {
    // Gives an empty string if the example can't be read; the failure is already recorded by then.
    auto s = served_example();
    if (!s) return {};
    s->serve->delay = delay;
    std::ostringstream out, err;
    EXPECT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
    return out.str();
}

// 0.3 s of real delay must leave no trace, because the transcript counts simulated time only. The
// search for the picture line makes sure the two equal texts hold a finished transfer and aren't
// both empty.
TEST(ScenarioServe, ASlowServerAndAFastOneGiveTheSameTranscript) {
    const std::string fast = transcript_with_delay(0);
    const std::string slow = transcript_with_delay(0.3);
    EXPECT_NE(fast.find("picture fridge_icon.png (16 x 16)"), std::string::npos) << fast;
    EXPECT_EQ(fast, slow);
}

// The delay of 0.5 s is longer than the wait limit of 0.1 s, so the first transfer that falls due
// stops the run with result 1. What was written before that stays in the transcript.
TEST(ScenarioServe, AServerSlowerThanTheWaitLimitStopsTheRunAfterWhatCameBefore) {
    auto s = served_example();
    ASSERT_TRUE(s);
    s->serve->delay = 0.5;
    s->serve->wait_limit_seconds = 0.1;
    std::ostringstream out, err;
    EXPECT_EQ(app::run_scenario(*s, out, err), 1);
    // The message shows the address as the game asked for it, with the served host name and not
    // the local server's port.
    EXPECT_NE(err.str().find(": serve: the transfer for https://catalog.test/news.txt had no "
                             "answer after 0.1 s of real time\n"),
              std::string::npos)
        << err.str();
    // The call that began the transfer was written before the stop, so it must still be there.
    EXPECT_NE(out.str().find("0.200 > call Canvas/News op FetchText"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("WebRequestsExample"), std::string::npos)
        << "no outcome of the transfers reached the game:\n"
        << out.str();
    EXPECT_EQ(out.str().find("# state"), std::string::npos) << out.str();
}

/// The real client under the paced one, watched: whether the real transfers have ended, so
/// that a test can wait for the real answers before it polls the paced client.
class Watched final : public host::HttpClient {
public:
    // Keeps only a reference, so the real client must outlive this one.
    explicit Watched(host::HttpClient& real) : real_(real) {}
    host::HttpTransferId start_get(const host::HttpRequest& r) override {
        // Both lists grow together and never shrink, so index n is the n-th transfer started,
        // counted from 0, even after it has been taken or cancelled.
        started_.push_back(real_.start_get(r));
        limits_.push_back(r.time_limit_seconds);
        return started_.back();
    }
    bool finished(host::HttpTransferId id) const override { return real_.finished(id); }
    host::HttpResponse take(host::HttpTransferId id) override { return real_.take(id); }
    void cancel(host::HttpTransferId id) override { real_.cancel(id); }
    void poll() override { real_.poll(); }
    std::size_t transfers() const override { return real_.transfers(); }

    /// Polls the real client until its n-th transfer has ended; false after a minute.
    bool wait_until_ended(std::size_t n) {
        // The bound turns a server that never answers into a failed assertion instead of a hung
        // test. A steady clock isn't moved by changes to the system time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!real_.finished(started_.at(n))) {
            if (std::chrono::steady_clock::now() >= until) return false;
            // This polls the real client directly, so waiting here uses up none of the paced
            // client's polls and simulated time stands still.
            real_.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    /// The time limit the n-th real transfer was given.
    double limit(std::size_t n) const { return limits_.at(n); }

private:
    host::HttpClient& real_;
    std::vector<host::HttpTransferId> started_;
    std::vector<double> limits_;
};

// Sets up one server with an answering path and a stalled one. The paced client is left to each
// test, since its settings differ; "/missing" has no route and so gives an HTTP error.
class FixedLatency : public ::testing::Test {
protected:
    FixedLatency() : server(dir.path("")), curl({server.ca_file(), 5, 5, 1u << 20, {}}) {
        server.serve("/a", "answer");
        server.stall("/stall");
    }
    /// Paced at three polls of 0.02 s a transfer, over the watched client.
    host::FixedLatencySettings settings(double time_limit = 0.3) {
        host::FixedLatencySettings s;
        s.latency_frames = 3;
        s.frame_time = 0.02;
        s.time_limit_seconds = time_limit;
        // Tells the paced client which addresses will never be answered, so it needn't wait in
        // real time for them. The lambda holds the fixture, which outlives the clients made in the
        // test bodies.
        s.never_answers = [this](const std::string& url) { return server.stalls(url); };
        return s;
    }
    // The limit is passed as text because it must match the message exactly, as in "0.05".
    std::string timed_out(const std::string& path, const char* limit) {
        return "the transfer for " + server.url(path) + " took longer than its time limit of " +
               limit + " s";
    }

    // Initialisers run in the order of these declarations, whatever the constructor lists: folder,
    // server, client, then the watcher that refers to the client.
    host_test::TempDir dir;
    app::HttpsServer server;
    host::CurlHttpClient curl;
    Watched real{curl};
};

TEST_F(FixedLatency, ATransferEndsAtItsPollAndNotBefore) {
    host::FixedLatencyHttpClient http(real, settings());
    const auto a = http.start_get({server.url("/a")});
    const auto stalled = http.start_get({server.url("/stall")});
    const auto missing = http.start_get({server.url("/missing")});
    http.poll();
    // The real answers are in before the second poll, which still holds them back.
    ASSERT_TRUE(real.wait_until_ended(0));
    // Index 1, the stalled transfer, is left out: waiting for it would only run into the minute's
    // bound.
    ASSERT_TRUE(real.wait_until_ended(2));
    for (int poll = 1; poll <= 2; ++poll) {
        EXPECT_FALSE(http.finished(a)) << "poll " << poll;
        // Taking too early gives a response that isn't ok and leaves the transfer in place, as the
        // later take of the same id still gets the answer.
        EXPECT_FALSE(http.take(a).ok());
        EXPECT_FALSE(http.finished(stalled)) << "poll " << poll;
        // Polls only after the first round, so the second round checks the state after two polls
        // and the third poll is left for the line after the loop.
        if (poll == 1) http.poll();
    }
    http.poll();  // the third: every transfer is settled, the stalled one by its time limit
    ASSERT_TRUE(http.finished(a) && http.finished(stalled) && http.finished(missing));
    EXPECT_EQ(http.take(a).body, "answer");
    EXPECT_EQ(http.take(stalled).error, timed_out("/stall", "0.3"));
    EXPECT_TRUE(http.take(missing).http_error);
    EXPECT_EQ(http.transfers(), 0u);
    EXPECT_EQ(curl.transfers(), 0u) << "the stalled transfer was cancelled";
    EXPECT_TRUE(http.stuck().empty()) << http.stuck();
}

TEST_F(FixedLatency, TheTimeLimitIsSimulatedTimeAndTheRealClientsNeverComesFirst) {
    // Three polls of 0.02 s are 0.06 simulated seconds, whatever the real transfer takes.
    struct Case {
        const char* what;
        double default_limit;
        double request_limit;  // 0: none of its own
        const char* path;
        const char* error;  // empty: answered
    };
    const Case cases[] = {
        {"within the default limit", 0.3, 0, "/a", ""},
        {"the latency is just the limit", 0.06, 0, "/a", ""},
        {"the latency is longer than the default limit", 0.05, 0, "/a", "0.05"},
        {"the request's own limit is longer", 0.05, 0.2, "/a", ""},
        {"the request's own limit is shorter", 0.3, 0.04, "/a", "0.04"},
        {"a stall, long before its limit", 30, 0, "/stall", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new watcher for each case, so that index 0 is this case's transfer.
        Watched watched(curl);
        host::FixedLatencyHttpClient http(watched, settings(c.default_limit));
        const auto id = http.start_get({server.url(c.path), c.request_limit});
        // The real limit must exceed the wait limit; otherwise the real client's own timeout could
        // reach the game as an outcome that depends on the machine's speed.
        EXPECT_GT(watched.limit(0), settings().wait_limit_seconds)
            << "the real client's limit never ends a transfer first";
        // Only an expected answer needs the real transfer to have ended; a timeout is decided by
        // simulated time alone.
        if (!*c.error) {
            ASSERT_TRUE(watched.wait_until_ended(0));
        }
        for (int poll = 0; poll < 3; ++poll)
            http.poll();
        ASSERT_TRUE(http.finished(id));
        const host::HttpResponse r = http.take(id);
        if (*c.error) {
            EXPECT_EQ(r.error, timed_out(c.path, c.error));
            EXPECT_TRUE(r.network_error);
        } else {
            EXPECT_EQ(r.body, "answer") << r.error;
        }
        // The real client is shared by all cases, so a timed-out transfer must be cancelled and
        // not carried into the next one.
        EXPECT_EQ(curl.transfers(), 0u);
    }
}

TEST_F(FixedLatency, AServerThatStopsAnsweringStopsTheNetworkInsteadOfTimingOut) {
    // The stall is not known as one: the poll waits for it up to the wait limit.
    host::FixedLatencySettings s = settings(30);
    // With no such function the paced client can't tell a stall from a slow server.
    s.never_answers = nullptr;
    s.wait_limit_seconds = 0.2;
    host::FixedLatencyHttpClient http(real, s);
    const auto id = http.start_get({server.url("/stall")});
    // The transfer falls due at the third poll, which waits out the 0.2 s. The two polls after it
    // check that the stopped network doesn't settle the transfer later.
    for (int poll = 0; poll < 5; ++poll)
        http.poll();
    EXPECT_FALSE(http.finished(id)) << "the game never sees an outcome the run did not have";
    EXPECT_EQ(http.stuck(), "the transfer for " + server.url("/stall") +
                                " had no answer after 0.2 s of real time");
    EXPECT_EQ(curl.transfers(), 0u) << "the real transfer was cancelled";
}

TEST(ScenarioServe, EveryAddressReachesTheLocalServerOnly) {
    // As a scenario run sets the client up: the served host name verifies, and any other name
    // goes to the same local server, where its certificate does not verify.
    host_test::TempDir dir;
    app::HttpsServer server(dir.path(""), {"catalog.test"});
    server.serve("/a", "answer");
    host::CurlHttpSettings settings{server.ca_file(), 5, 5, 1u << 20, {}};
    // In curl's connect-to form, host:port:target:port, the empty first two parts match every host
    // and port, so each connection goes to the local server.
    settings.connect_to = {"::127.0.0.1:" + std::to_string(server.port())};
    host::CurlHttpClient http(settings);
    const auto served = net_test::fetch(http, {"https://catalog.test/a"});
    EXPECT_TRUE(served.ok()) << served.error;
    EXPECT_EQ(served.body, "answer");
    // The connection reaches the local server, but its certificate is for catalog.test only. The
    // handshake fails before any request is sent, which is why the count below stays at 1.
    const auto other = net_test::fetch(http, {"https://other.example:8443/a"});
    EXPECT_TRUE(other.network_error);
    EXPECT_NE(other.error.find("other.example"), std::string::npos) << other.error;
    EXPECT_EQ(server.requests(), 1) << "the other name reached no page";
}

TEST(ScenarioServe, ABadNetworkSettingStopsTheRunNamingIt) {
    std::vector<std::string> errors;
    auto s = app::read_scenario(std::string(CHORES_SOURCE_DIR) + "/data/scenarios/web_catalog.json",
                                errors);
    ASSERT_TRUE(s);
    s->serve->answers.clear();
    // Added after the scenario was read, so it is the run that must refuse the value, with result
    // 1 and the setting's name in the message.
    s->settings.push_back({"http_time_limit_seconds", "ten"});
    std::ostringstream out, err;
    EXPECT_EQ(app::run_scenario(*s, out, err), 1);
    EXPECT_NE(err.str().find("settings: http_time_limit_seconds: expected seconds from 0.1 to 600"),
              std::string::npos)
        << err.str();
}

}  // namespace
