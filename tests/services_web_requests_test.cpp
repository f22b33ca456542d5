// WebRequests against a real HTTPS server: text requests, built-in pictures, the picture cache in
// its folder of the data folder (answered inside the call, with no traffic), StopAllRequests, the
// host's life, cache names from the network that are no file names or name the game's own files,
// damaged or undecodable pictures, caches that cannot be written, and one answer per request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/game_runtime.hpp"
#include "app/https_server.hpp"
#include "host/files/data_folder.hpp"
#include "host/net/curl_http_client.hpp"
#include "host/quote.hpp"
#include "host/store/sqlite_store.hpp"
#include "services/WebRequests.hpp"
#include "services/picture_cache.hpp"
#include "tests/host_probes.hpp"
#include "tests/net_fetch.hpp"
#include "tests/picture_files.hpp"

namespace {

namespace fs = std::filesystem;
using net_test::gradient;
using net_test::step_until;

/// What one request's callbacks received.
struct Answers {
    // A test reads these lists to learn which callback ran and with what. The runtime moves only
    // inside step calls and the requests themselves, so plain vectors do for the recording.
    std::vector<std::string> errors;
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<host::Texture>> textures;

    // Sums all three kinds, so a wait ends on whichever callback fires, and a request answered
    // twice, even once with an error and once with a picture, shows as 2.
    [[nodiscard]] std::size_t count() const {
        return errors.size() + texts.size() + textures.size();
    }
    // The three callbacks capture this object's address. An Answers must therefore stay alive and
    // unmoved until its request has ended or been stopped.
    WebRequests::ErrorCallback on_error() {
        return [this](const std::string& e) { errors.push_back(e); };
    }
    WebRequests::TextCallback on_text() {
        return [this](const std::string& t) { texts.push_back(t); };
    }
    WebRequests::TextureCallback on_texture() {
        return [this](std::shared_ptr<host::Texture> t) { textures.push_back(std::move(t)); };
    }
};

// Lists the names directly inside a folder, subfolders included but not entered. A folder that
// does not exist gives an empty list, so an empty result proves that nothing was written, not that
// the folder is there. Sorting is needed because directory_iterator promises no order, and the
// tests compare whole lists.
std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own temporary folder, HTTPS server, HTTP client and running game. The tests
// drive time themselves: nothing in the runtime advances until they call step, directly or through
// wait_for and frames.
class WebRequestsTest : public ::testing::Test {
protected:
    WebRequestsTest()
        : server(dir.path("")),
          http({server.ca_file(), 5, 5, 1u << 20, {}}),
          rt(make_runtime(true)) {
        // The pictures differ in size on purpose: 40x30 under /games/ and 5x5 under /other/ share
        // the last segment abc_t.jpg, so a test can tell from the width which one answered.
        // slow.png is stalled, which keeps its request pending for as long as a test needs.
        server.serve("/feed.json", R"({"apps": []})", 200, "application/json");
        server.serve("/missing.json", "gone", 404);
        server.serve("/games/abc_t.jpg", net_test::jpeg_bytes(gradient(40, 30)), 200, "image/jpeg");
        server.serve("/other/abc_t.jpg", net_test::png_bytes(gradient(5, 5)), 200, "image/png");
        server.serve("/games/not_a_picture.png", "<html>oops</html>", 200, "text/html");
        server.stall("/games/slow.png");
    }
    // Builds a game on the fixture's data folder. The platform gets the fixture's HTTP client only
    // when online is true; otherwise requests find no network. One step is run before the runtime
    // is handed out, so tests start from a game that has already had a frame.
    std::unique_ptr<host::Runtime> make_runtime(bool online) {
        host::Platform p = platform.platform();
        if (online) p.http = &http;
        auto r = app::make_game_runtime(p);
        r->set_persistent_data_path(data());
        r->step(0.02);
        return r;
    }
    [[nodiscard]] std::string data() const { return dir.path("data"); }
    [[nodiscard]] std::string pictures() const { return dir.path("data/pictures"); }
    // Steps the game until a holds at least n answers, and returns whether that happened. It stops
    // at the nth answer, so a surplus one would go unseen; tests that demand exactly one answer
    // call frames afterwards and then check the count.
    bool wait_for(const Answers& a, std::size_t n = 1) {
        return step_until(*rt, [&] { return a.count() >= n; });
    }
    /// A few more frames, for what must not happen.
    void frames(int n = 10) {
        // Stepping moves game time, 10 x 0.02 by default, while the sleeps let at least 20 ms of
        // real time pass, so that a transfer or the server has a chance to produce the unwanted
        // answer.
        for (int i = 0; i < n; ++i) {
            rt->step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The order of these members matters. The client reads the server's CA file, and the runtime
    // keeps a pointer to the client, so each must be built after what it uses; destruction runs in
    // reverse and ends the runtime first, while the client and server still exist.
    host_test::TempDir dir;
    app::HttpsServer server;
    host::CurlHttpClient http;
    host::HeadlessPlatform platform;
    std::unique_ptr<host::Runtime> rt;
};

TEST_F(WebRequestsTest, GetHandsTheBodyOrTheErrorTextToExactlyOneCallbackLater) {
    Answers ok, missing;
    WebRequests::Get(*rt, server.url("/feed.json"), ok.on_error(), ok.on_text());
    WebRequests::Get(*rt, server.url("/missing.json"), missing.on_error(), missing.on_text());
    // Checked before any step, so an answer given inside either Get call would already be counted
    // here.
    EXPECT_EQ(ok.count() + missing.count(), 0u) << "a network request returns first";
    ASSERT_TRUE(wait_for(ok));
    ASSERT_TRUE(wait_for(missing));
    // Both answers are in by now. The extra frames give a second callback time to show up before
    // the exact contents are compared.
    frames();
    EXPECT_EQ(ok.texts, std::vector<std::string>{R"({"apps": []})"});
    EXPECT_TRUE(ok.errors.empty());
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("404"), std::string::npos) << missing.errors[0];
    EXPECT_TRUE(missing.texts.empty());
    EXPECT_EQ(http.transfers(), 0u) << "every request released its transfer";
}

TEST_F(WebRequestsTest, ABuiltInTextureWinsInsideTheCallOfflineAndWritesNothing) {
    // Replaces the online runtime with one that has no HTTP client, so the picture can come from
    // nowhere but the built-in assets. The address is under .invalid, a reserved domain that never
    // resolves.
    rt = make_runtime(false);
    // The request's last segment abc_t.jpg, without its extension and with Textures/ in front,
    // gives the asset name Textures/abc_t. The 256x128 size is checked below to show that this
    // entry was the one handed over.
    rt->assets().add_sprite({"Textures/abc_t", "pictures/abc_t.png", 256, 128});
    Answers a;
    WebRequests::GetTexture(*rt, "https://catalogue.invalid/games/abc_t.jpg", a.on_error(),
                            a.on_texture());
    ASSERT_EQ(a.textures.size(), 1u) << "answered before GetTexture returned";
    EXPECT_EQ(a.textures[0]->name, "Textures/abc_t");
    EXPECT_EQ(a.textures[0]->width(), 256);
    EXPECT_EQ(a.textures[0]->height(), 128);
    EXPECT_TRUE(rt->log().contains("abc_t.jpg::abc_t"));
    frames();
    EXPECT_EQ(a.count(), 1u);
    EXPECT_TRUE(files_in(data()).empty());
}

TEST_F(WebRequestsTest, ADownloadedPictureIsCachedAsPngAndThenAnsweredInsideTheCallWithNoTraffic) {
    Answers first;
    WebRequests::GetTexture(*rt, server.url("/games/abc_t.jpg"), first.on_error(),
                            first.on_texture());
    EXPECT_EQ(first.count(), 0u);
    ASSERT_TRUE(wait_for(first));
    ASSERT_EQ(first.textures.size(), 1u) << (first.errors.empty() ? "" : first.errors[0]);
    EXPECT_EQ(first.textures[0]->width(), 40);
    EXPECT_EQ(first.textures[0]->height(), 30);
    // The data folder gains one entry, the picture folder; the picture must not land beside the
    // game's own files.
    ASSERT_EQ(files_in(data()), std::vector<std::string>{"pictures"});
    ASSERT_EQ(files_in(pictures()), std::vector<std::string>{"abc_t.jpg"});
    std::vector<std::uint8_t> cached;
    std::string error;
    ASSERT_TRUE(host::DataFolder(pictures()).read_all("abc_t.jpg", cached, error));
    // Stops the test before the slice below could read past the end of a short file; a PNG
    // signature is 8 bytes long.
    ASSERT_GE(cached.size(), 8u);
    // A PNG starts with one non-text byte followed by the letters PNG, so bytes 1 to 3 are
    // compared. The file keeps the name abc_t.jpg although the content is PNG, which means a
    // cached file's extension says nothing about its format.
    EXPECT_EQ(std::string(cached.begin() + 1, cached.begin() + 4), "PNG") << "re-encoded as PNG";

    // The picture on the server changes; the cache still answers, inside the call.
    server.serve("/games/abc_t.jpg", net_test::png_bytes(gradient(3, 3)), 200, "image/png");
    // Taken after the first download, so the comparison at the end counts just the traffic of the
    // two requests that follow.
    const int requests = server.requests();
    Answers second, same_name;
    WebRequests::GetTexture(*rt, server.url("/games/abc_t.jpg"), second.on_error(),
                            second.on_texture());
    WebRequests::GetTexture(*rt, server.url("/other/abc_t.jpg"), same_name.on_error(),
                            same_name.on_texture());
    ASSERT_EQ(second.textures.size(), 1u);
    ASSERT_EQ(same_name.textures.size(), 1u) << "the same last segment shares one cache file";
    // The server now offers a 3x3 picture, so equal pixels can only come from the cache. The
    // comparison is exact because PNG is lossless: the JPEG was decoded once, and storing the
    // result changed nothing.
    EXPECT_EQ(second.textures[0]->picture.rgba, first.textures[0]->picture.rgba);
    // The address under /other/ serves a 5x5 picture, yet 40 comes back: the cache key is the last
    // segment alone, not the whole address.
    EXPECT_EQ(same_name.textures[0]->width(), 40);
    EXPECT_TRUE(rt->log().contains("Image_Exist_In_Memory=" + pictures() + "/abc_t.jpg"));
    frames();
    EXPECT_EQ(server.requests(), requests) << "no network traffic for a cached picture";
}

TEST_F(WebRequestsTest, StopAllRequestsAbandonsPendingRequestsWithNoCallbackAndNoFile) {
    Answers slow, text;
    WebRequests::GetTexture(*rt, server.url("/games/slow.png"), slow.on_error(), slow.on_texture());
    WebRequests::Get(*rt, server.url("/feed.json"), text.on_error(), text.on_text());
    // Both transfers have begun before any frame has run, so StopAllRequests has real transfers to
    // end and not just queued work.
    EXPECT_EQ(http.transfers(), 2u);
    WebRequests::StopAllRequests(*rt);
    EXPECT_EQ(http.transfers(), 0u) << "the transfers are released with their requests";
    // Twenty frames give at least 40 ms of real time. The feed would normally be answered at once,
    // so its silence shows that the stop worked; the picture's address is stalled and would stay
    // silent anyway.
    frames(20);
    EXPECT_EQ(slow.count() + text.count(), 0u);
    EXPECT_TRUE(files_in(data()).empty());

    // Requests started afterwards run as usual.
    Answers after;
    WebRequests::Get(*rt, server.url("/feed.json"), after.on_error(), after.on_text());
    EXPECT_TRUE(wait_for(after));
    EXPECT_EQ(after.texts.size(), 1u);
}

TEST_F(WebRequestsTest, TheHostIsMadeOnFirstUseAndAgainAfterItsSceneWent) {
    // Making a runtime does not make the host object. This must be checked before any other
    // WebRequests call, since the next line creates it.
    EXPECT_EQ(rt->find("WebRequests"), nullptr);
    WebRequests::StopAllRequests(*rt);
    host::Object* host_object = rt->find("WebRequests");
    ASSERT_NE(host_object, nullptr) << "StopAllRequests as the first call makes the host";
    EXPECT_NE(host_object->get_component<WebRequestsHost>(), nullptr);
    EXPECT_EQ(WebRequests::Instance(*rt).get(), host_object->get_component<WebRequestsHost>());

    Answers pending;
    WebRequests::Get(*rt, server.url("/feed.json"), pending.on_error(), pending.on_text());
    rt->destroy(*host_object);  // as a scene load does
    rt->step(0.02);
    // Once the host has been destroyed and a frame has run, the instance tests false instead of
    // pointing at the dead object. host_object must not be used from here on.
    EXPECT_FALSE(WebRequests::Instance(*rt));
    EXPECT_EQ(http.transfers(), 0u) << "its transfer went with it";
    frames();
    EXPECT_EQ(pending.count(), 0u) << "a request ends with its host, without a callback";

    Answers again;
    // Nothing recreated the host in between: this Get makes a new one, and the request then runs
    // normally.
    WebRequests::Get(*rt, server.url("/feed.json"), again.on_error(), again.on_text());
    ASSERT_NE(rt->find("WebRequests"), nullptr);
    EXPECT_TRUE(wait_for(again));
    EXPECT_EQ(again.texts.size(), 1u);
}

TEST_F(WebRequestsTest, CacheNamesThatAreNoFileNamesAreFetchedButNeverCached) {
    // Each last segment below would name the folder itself, its parent or something odd.
    server.serve("/games/", net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    server.serve("/", net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    server.serve("/games/a\\b.png", net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    // The NUL is added as a one-character std::string, because a NUL inside the literal would end
    // it there and the address would lose b.png. The entries with dots are resolved on the way:
    // /games/. leads to /games/ and /games/.. leads to /, both of which are served above.
    const std::string urls[] = {
        server.url("/games/"),                                    // empty
        server.url("/games/."),                                   // "."
        server.url("/games/.."),                                  // ".."
        server.url("/games/a\\b.png"),                            // a separator of another system
        server.url("/games/a\tb.png"),                            // a control character
        server.url("/games/a") + std::string(1, '\0') + "b.png",  // a NUL
    };
    // The temporary folder already holds things of its own, so the test compares it before and
    // after instead of expecting it empty. A name such as .. could write here, one level above the
    // data folder.
    const auto outside_before = files_in(dir.path(""));
    for (const std::string& url : urls) {
        SCOPED_TRACE(host::quoted(url));
        Answers a;
        WebRequests::GetTexture(*rt, url, a.on_error(), a.on_texture());
        EXPECT_EQ(a.count(), 0u) << "nothing is read from the cache for such a name";
        ASSERT_TRUE(wait_for(a));
        // Any single answer will do, picture or error, since some of these addresses may not be
        // fetchable at all. What matters is that there is one answer and no file.
        EXPECT_EQ(a.count(), 1u);
        EXPECT_TRUE(
            rt->log().contains("WebRequests: " + host::quoted(url) +
                               " is not cached: its last segment is not a plain file name"));
        EXPECT_TRUE(files_in(data()).empty());
    }
    EXPECT_EQ(files_in(dir.path("")), outside_before) << "nothing written beside the data folder";
}

TEST_F(WebRequestsTest, ADamagedCacheFileIsRemovedAndThePictureFetchedAgain) {
    fs::create_directories(pictures());
    // These 14 characters are the 14 bytes named in the log line below, and they start like
    // neither a PNG nor a JPEG. The temporary stream closes at the end of the statement, so the
    // file is complete before the request reads it.
    std::ofstream(pictures() + "/abc_t.jpg", std::ios::binary) << "half a picture";
    Answers a;
    WebRequests::GetTexture(*rt, server.url("/games/abc_t.jpg"), a.on_error(), a.on_texture());
    EXPECT_EQ(a.count(), 0u) << "a damaged file is no answer";
    EXPECT_TRUE(rt->log().contains("WebRequests: the cached picture " + pictures() +
                                   "/abc_t.jpg is damaged (not a picture: the data is neither PNG "
                                   "nor JPEG (14 bytes)); removed, fetching " +
                                   server.url("/games/abc_t.jpg") + " again"));
    ASSERT_TRUE(wait_for(a));
    ASSERT_EQ(a.textures.size(), 1u);
    EXPECT_EQ(a.textures[0]->width(), 40);
    std::vector<std::uint8_t> cached;
    std::string error;
    ASSERT_TRUE(host::DataFolder(pictures()).read_all("abc_t.jpg", cached, error));
    host::Picture decoded;
    // Decoding the file proves that the damaged one was replaced; had it merely been removed,
    // read_all would have failed above.
    EXPECT_TRUE(host::decode_image(cached, decoded, error)) << "the cache holds the picture now";
}

TEST_F(WebRequestsTest, APictureThatDoesNotDecodeGoesToTheErrorCallbackUncached) {
    Answers a;
    WebRequests::GetTexture(*rt, server.url("/games/not_a_picture.png"), a.on_error(),
                            a.on_texture());
    ASSERT_TRUE(wait_for(a));
    ASSERT_EQ(a.errors.size(), 1u);
    // The server answers this address with status 200, so nothing but decoding can reveal the
    // problem. The body <html>oops</html> has 6 + 4 + 7 = 17 bytes, the count in the message.
    EXPECT_EQ(a.errors[0], "the picture from " + server.url("/games/not_a_picture.png") +
                               " does not decode: not a picture: the data is neither PNG nor "
                               "JPEG (17 bytes)");
    EXPECT_TRUE(a.textures.empty());
    EXPECT_TRUE(files_in(data()).empty());
}

TEST_F(WebRequestsTest, OfflineEveryNetworkRequestFailsInALaterFrame) {
    rt = make_runtime(false);
    Answers text, picture;
    WebRequests::Get(*rt, "https://catalogue.invalid/feed.json", text.on_error(), text.on_text());
    WebRequests::GetTexture(*rt, "https://catalogue.invalid/games/x.png", picture.on_error(),
                            picture.on_texture());
    EXPECT_EQ(text.count() + picture.count(), 0u);
    // One frame is enough for both failures, and none arrives inside the call, so callers can rely
    // on the same order as with a network: the request returns first, then the callback runs.
    rt->step(0.02);
    EXPECT_EQ(text.errors, std::vector<std::string>{"no network: cannot fetch "
                                                    "https://catalogue.invalid/feed.json"});
    EXPECT_EQ(picture.errors.size(), 1u);
}

TEST_F(WebRequestsTest, ACallbackThatThrowsEndsOnlyItsRequestWithALogLine) {
    Answers other;
    // Both requests fetch the same address in the same frames. The first one's text callback
    // throws, and the second shows that the exception neither leaves step nor stops its
    // neighbours.
    WebRequests::Get(
        *rt, server.url("/feed.json"), [](const std::string&) {},
        [](const std::string&) { throw std::runtime_error("the feed upset me"); });
    WebRequests::Get(*rt, server.url("/feed.json"), other.on_error(), other.on_text());
    ASSERT_TRUE(wait_for(other));
    // The second request may be answered before the first one has thrown, so the log line needs a
    // wait of its own.
    EXPECT_TRUE(step_until(*rt, [&] {
        return rt->log().contains("WebRequests: the request for " +
                                  host::quoted(server.url("/feed.json")) +
                                  " ended: the feed upset me");
    }));
    EXPECT_EQ(other.texts.size(), 1u);
}

// The data folder also holds the progress store, its logs and the analytics events: a picture
// whose address ends in one of their names is cached in the picture folder, or not at all, and
// the game's files stay exactly as they were, with the store still open and saving.
TEST_F(WebRequestsTest, PicturesNamedLikeTheGamesOwnFilesLeaveThemUntouched) {
    struct Case {
        const char* name;
        std::string path;    // on the server
        std::string cached;  // the file in the picture folder; empty when none
    };
    // 250 letters plus .png make 254 bytes. Many file systems would accept that name, but it is
    // over the cache's own limit, so the picture is fetched and not stored.
    const std::string long_name = std::string(250, 'p') + ".png";  // 254 bytes
    const Case cases[] = {
        {"the store", "/games/progress.db", "progress.db"},
        {"its write-ahead log", "/games/progress.db-wal", "progress.db-wal"},
        {"its rollback journal", "/games/progress.db-journal", "progress.db-journal"},
        {"the analytics events", "/games/analytics_events.jsonl", "analytics_events.jsonl"},
        {"the parent folder", "/games/..", ""},
        {"a 254-byte name", "/games/" + long_name, ""},
        {"an encoded slash", "/games/..%2Fprogress.db", ""},
    };
    for (const Case& c : cases)
        server.serve(c.path, net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    // Where ".." leads, and the path the server reads the encoded slash as.
    server.serve("/", net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    server.serve("/games/../progress.db", net_test::png_bytes(gradient(4, 4)), 200, "image/png");

    host::Log store_log;
    // The store stays open during all the downloads, so its write-ahead log is a live file next to
    // the database. SQLite normally removes that log when the last connection closes, which is why
    // the check below needs the store open.
    auto store = std::make_unique<host::SqliteStore>(data() + "/progress.db", store_log);
    store->set_int("curr_Day_No", 4);
    store->set_int("MyBalance", 350);
    ASSERT_TRUE(fs::exists(data() + "/progress.db-wal")) << "the open store keeps its log";
    const std::string events = "{\"time\":0.0,\"name\":\"level_start\"}\n";
    std::ofstream(data() + "/analytics_events.jsonl", std::ios::binary) << events;
    // Reads every file in the data folder except the picture folder, as name and full content.
    // Comparing two such lists catches a changed byte as well as a file added or removed.
    auto game_files = [&] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : files_in(data())) {
            if (name == "pictures") continue;
            std::ifstream in(data() + "/" + name, std::ios::binary);
            files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return files;
    };
    // Taken after the last write to the store. A set_int between this line and the end of the loop
    // would change the write-ahead log and make the comparison fail for the wrong reason.
    const auto before = game_files();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answers a;
        WebRequests::GetTexture(*rt, server.url(c.path), a.on_error(), a.on_texture());
        ASSERT_TRUE(wait_for(a));
        frames();
        EXPECT_EQ(a.count(), 1u) << "exactly one callback";
        // Even the three names that are not cached must yield the picture: refusing a name costs
        // the cache file, not the download.
        ASSERT_EQ(a.textures.size(), 1u) << (a.errors.empty() ? "" : a.errors[0]);
        EXPECT_EQ(a.textures[0]->width(), 4);
        if (!c.cached.empty()) {
            EXPECT_TRUE(fs::is_regular_file(pictures() + "/" + c.cached));
        }
        EXPECT_TRUE(game_files() == before) << "the game's own files are as they were";
    }
    // Four of the seven cases name a cached file. The list is in files_in's sorted order, where
    // progress.db comes before the longer names that begin with it.
    EXPECT_EQ(files_in(pictures()),
              (std::vector<std::string>{"analytics_events.jsonl", "progress.db",
                                        "progress.db-journal", "progress.db-wal"}));
    EXPECT_FALSE(rt->log().contains("damaged")) << "no file of the game was taken for a picture";

    store->set_int("MyBalance", 360);
    // Closing the store before it is opened again means the values read below come from disk, 360
    // being the one saved after the pictures arrived.
    store.reset();
    // The text after << is evaluated only when the expectation fails, and then the log has at
    // least one line, so taking element 0 is in range.
    EXPECT_TRUE(store_log.lines().empty()) << store_log.lines()[0].text;
    host::Log reopened_log;
    const host::SqliteStore reopened(data() + "/progress.db", reopened_log);
    EXPECT_EQ(reopened.get_int("curr_Day_No"), 4);
    EXPECT_EQ(reopened.get_int("MyBalance"), 360);
    EXPECT_TRUE(reopened_log.lines().empty());
}

// A cache that cannot take the picture costs only the next download: the picture is handed over
// all the same, once, with an error line naming the file and the reason, and what stood in the
// cache's way is left as it was.
TEST_F(WebRequestsTest, APictureThatCannotBeCachedIsStillHandedOverOnce) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string in_the_way;  // what the cache could not replace
        std::string reason;      // in the error line, after the file's path
    };
    const Case cases[] = {
        {"a folder where the cache file should be",
         [&] {
             fs::create_directories(pictures() + "/abc_t.jpg");
             std::ofstream(pictures() + "/abc_t.jpg/keep.txt") << "mine";
         },
         pictures() + "/abc_t.jpg/keep.txt", ": cannot replace it: it is a folder"},
        {"a file where the cache folder should be",
         [&] {
             fs::create_directories(data());
             std::ofstream(pictures()) << "mine";
         },
         pictures(), ": cannot replace it: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a clean start: the second one creates a plain file at the very path
        // where the first one made a folder.
        fs::remove_all(data());
        c.make();
        Answers a;
        WebRequests::GetTexture(*rt, server.url("/games/abc_t.jpg"), a.on_error(), a.on_texture());
        ASSERT_TRUE(wait_for(a));
        frames();
        EXPECT_EQ(a.count(), 1u);
        ASSERT_EQ(a.textures.size(), 1u) << (a.errors.empty() ? "" : a.errors[0]);
        EXPECT_EQ(a.textures[0]->width(), 40);
        // The log keeps growing over both cases, but their reasons differ, so the first case's
        // line cannot satisfy the second. The lambda that joins the whole log runs just when the
        // check fails.
        EXPECT_TRUE(
            rt->log().contains("WebRequests: the picture from " + server.url("/games/abc_t.jpg") +
                               " is handed over uncached: " + pictures() + "/abc_t.jpg" + c.reason))
            << [&] {
                   std::string all;
                   for (const auto& line : rt->log().lines())
                       all += line.text + "\n";
                   return all;
               }();
        // In both cases the obstacle holds the word mine. Reading it back shows that the failed
        // write neither emptied nor replaced it.
        std::ifstream kept(c.in_the_way);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    }
}

// An older version kept its pictures in the data folder itself. Such a file cannot be told from
// one of somebody else's, so it is neither read nor removed: the picture is downloaded again.
TEST_F(WebRequestsTest, APictureInTheDataFoldersRootIsNeitherUsedNorRemoved) {
    fs::create_directories(data());
    // The 2x2 picture is valid, so if the root were searched it would be accepted and the width
    // below would be 2 instead of 40.
    const std::string older = net_test::png_bytes(gradient(2, 2));
    std::ofstream(data() + "/abc_t.jpg", std::ios::binary) << older;
    Answers a;
    WebRequests::GetTexture(*rt, server.url("/games/abc_t.jpg"), a.on_error(), a.on_texture());
    EXPECT_EQ(a.count(), 0u) << "not answered from the root";
    ASSERT_TRUE(wait_for(a));
    ASSERT_EQ(a.textures.size(), 1u);
    EXPECT_EQ(a.textures[0]->width(), 40);
    std::ifstream kept(data() + "/abc_t.jpg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), older);
    EXPECT_TRUE(fs::is_regular_file(pictures() + "/abc_t.jpg"));
}

// Every way through a picture request that ends in a callback ends in exactly one.
TEST_F(WebRequestsTest, EveryPathThroughAPictureRequestAnswersOnce) {
    server.serve("/games/gone.png", "gone", 404);
    struct Case {
        const char* name;
        std::string url;
        std::function<void()> make;
        bool picture;  // a picture, else an error
    };
    // The built-in case uses an unreachable address, so it can succeed only without a download.
    // The name a%20b.png is refused for its percent sign and is not served either, which is why
    // that case expects an error.
    const Case cases[] = {
        {"built in", "https://catalogue.invalid/games/built_in.png",
         [&] {
             rt->assets().add_sprite({"Textures/built_in", "", 8, 8});
         },
         true},
        {"cached", server.url("/games/abc_t.jpg"),
         [&] {
             fs::create_directories(pictures());
             std::ofstream(pictures() + "/abc_t.jpg", std::ios::binary)
                 << net_test::png_bytes(gradient(3, 3));
         },
         true},
        {"cache damaged", server.url("/games/abc_t.jpg"),
         [&] {
             fs::create_directories(pictures());
             std::ofstream(pictures() + "/abc_t.jpg", std::ios::binary) << "half";
         },
         true},
        {"not cacheable", server.url("/games/a%20b.png"), [] {}, false},
        {"download fails", server.url("/games/gone.png"), [] {}, false},
        {"does not decode", server.url("/games/not_a_picture.png"), [] {}, false},
        {"cache cannot be written", server.url("/games/abc_t.jpg"),
         [&] { fs::create_directories(pictures() + "/abc_t.jpg"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the cache between cases, because several share abc_t.jpg and a leftover file
        // would send a later one down the cached path. The added sprite stays in the runtime, but
        // no other case uses its name.
        fs::remove_all(data());
        c.make();
        Answers a;
        WebRequests::GetTexture(*rt, c.url, a.on_error(), a.on_texture());
        ASSERT_TRUE(wait_for(a));
        frames();
        EXPECT_EQ(a.count(), 1u);
        EXPECT_EQ(a.textures.size(), c.picture ? 1u : 0u);
    }
}

TEST(PictureCacheName, OnlyShortNamesOfSafeCharactersAreCached) {
    // A null second value means the name is accepted. The length limit is tried on both sides, at
    // kMaxPictureName and one above it. The order of the checks shows too: .. is refused as no
    // plain file name, while ..%2Fprogress.db is refused for its leading dot before its percent
    // sign is considered.
    const std::pair<std::string, const char*> cases[] = {
        {"abc_t.jpg", nullptr},
        {"progress.db-wal", nullptr},
        {"Kettle-2.PNG", nullptr},
        {std::string(services::kMaxPictureName, 'a'), nullptr},
        {"", "its last segment is not a plain file name"},
        {".", "its last segment is not a plain file name"},
        {"..", "its last segment is not a plain file name"},
        {"a\\b.png", "its last segment is not a plain file name"},
        {std::string(services::kMaxPictureName + 1, 'a'),
         "its last segment is longer than 100 characters"},
        {".abc_t.jpg.Xy12Zq", "its last segment starts with \".\""},
        {"..%2Fprogress.db", "its last segment starts with \".\""},
        {"a%2Fb.png",
         "its last segment holds a character other than a letter, a digit, \".\", "
         "\"-\" or \"_\""},
        {"pic.png?v=2",
         "its last segment holds a character other than a letter, a digit, \".\", "
         "\"-\" or \"_\""},
        {"caf\xc3\xa9.png",
         "its last segment holds a character other than a letter, a digit, "
         "\".\", \"-\" or \"_\""},
    };
    for (const auto& [segment, refusal] : cases) {
        SCOPED_TRACE(host::quoted(segment));
        const services::PictureCacheName n = services::picture_cache_name(segment);
        // Exactly one of the two fields is filled: an accepted name comes back unchanged with an
        // empty refusal, and a refused one leaves the name empty, so it cannot be used as a path
        // by mistake.
        EXPECT_EQ(n.refusal, refusal ? refusal : "");
        EXPECT_EQ(n.name, refusal ? "" : segment);
    }
    // The folder is joined with a single slash whether or not the data path already ends in one.
    // An empty data path gives a relative folder, not one at the root of the file system.
    EXPECT_EQ(services::picture_cache_folder("data"), "data/pictures");
    EXPECT_EQ(services::picture_cache_folder("/home/p/.local/share/chores/"),
              "/home/p/.local/share/chores/pictures");
    EXPECT_EQ(services::picture_cache_folder(""), "pictures");
}

TEST(WebRequestsLastBit, ThePartAfterTheLastSlash) {
    // Text without a slash is returned whole, and an address ending in a slash gives an empty
    // string, which picture_cache_name then refuses.
    EXPECT_EQ(WebRequests::GetLastBit("https://h/games/abc_t.jpg"), "abc_t.jpg");
    EXPECT_EQ(WebRequests::GetLastBit("abc_t.jpg"), "abc_t.jpg");
    EXPECT_EQ(WebRequests::GetLastBit("https://h/games/"), "");
    EXPECT_EQ(WebRequests::GetLastBit(""), "");
}

}  // namespace
