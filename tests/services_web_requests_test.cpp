// WebRequests against a real HTTPS server: text requests, built-in pictures, the picture cache in
// the data folder (answered inside the call, with no traffic), StopAllRequests, the host's life,
// cache names from the network that are no file names, and damaged or undecodable pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_runtime.hpp"
#include "app/https_server.hpp"
#include "host/files/data_folder.hpp"
#include "host/net/curl_http_client.hpp"
#include "host/quote.hpp"
#include "services/WebRequests.hpp"
#include "tests/host_probes.hpp"
#include "tests/net_fetch.hpp"
#include "tests/picture_files.hpp"

namespace {

namespace fs = std::filesystem;
using net_test::gradient;
using net_test::step_until;

/// What one request's callbacks received.
struct Answers {
    std::vector<std::string> errors;
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<host::Texture>> textures;

    // Sums all three kinds, so a test that expects one answer also notices a second callback of
    // another kind, such as an error that follows a text.
    [[nodiscard]] std::size_t count() const {
        return errors.size() + texts.size() + textures.size();
    }
    // The callbacks capture this, so an Answers must stay where it is and outlive the request it
    // was handed to.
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

// A folder that does not exist gives an empty list, the same as an empty one. Names are sorted
// because directory_iterator promises no order, and subfolders are listed too.
std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WebRequestsTest : public ::testing::Test {
protected:
    // Each initializer uses members built before it: the server works in the temporary folder, the
    // client takes the server's CA file, and make_runtime needs the client, the platform and the
    // folder.
    WebRequestsTest()
        : server(dir.path("")),
          http({server.ca_file(), 5, 5, 1u << 20, {}}),
          rt(make_runtime(true)) {
        server.serve("/feed.json", R"({"apps": []})", 200, "application/json");
        server.serve("/missing.json", "gone", 404);
        // Two paths share the last segment abc_t.jpg but differ in size, 40x30 here and 5x5 under
        // /other, so a width tells which one a texture came from.
        server.serve("/games/abc_t.jpg", net_test::jpeg_bytes(gradient(40, 30)), 200, "image/jpeg");
        server.serve("/other/abc_t.jpg", net_test::png_bytes(gradient(5, 5)), 200, "image/png");
        server.serve("/games/not_a_picture.png", "<html>oops</html>", 200, "text/html");
        server.stall("/games/slow.png");
    }
    // Instance is static and would carry over into the next test. The destructor body runs before
    // the members go, so it is cleared while the runtime still exists.
    ~WebRequestsTest() override { WebRequests::Instance = nullptr; }

    // With online false the platform keeps whatever HTTP client it came with. Both kinds of
    // runtime use the same data folder, and one frame has already run when the caller gets it.
    std::unique_ptr<host::Runtime> make_runtime(bool online) {
        host::Platform p = platform.platform();
        if (online) p.http = &http;
        auto r = app::make_game_runtime(p);
        r->set_persistent_data_path(data());
        r->step(0.02);
        return r;
    }
    [[nodiscard]] std::string data() const { return dir.path("data"); }
    // True once at least n answers are in, so it does not rule out extra ones. Tests that need
    // exactly one run more frames and then check the count.
    bool wait_for(const Answers& a, std::size_t n = 1) {
        return step_until(*rt, [&] { return a.count() >= n; });
    }
    /// A few more frames, for what must not happen.
    void frames(int n = 10) {
        // The sleep gives real time to the network as well as game time to the runtime: ten frames
        // are 0.2 s of game time but at least 20 ms on the clock.
        for (int i = 0; i < n; ++i) {
            rt->step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Declaration order matters here. Members are destroyed in reverse, so the runtime goes before
    // the platform, client and server it relies on, and the temporary folder goes last.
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
    // No frame has run since the two calls, so any answer counted here would have come from inside
    // Get.
    EXPECT_EQ(ok.count() + missing.count(), 0u) << "a network request returns first";
    ASSERT_TRUE(wait_for(ok));
    ASSERT_TRUE(wait_for(missing));
    // Both answers are already in. These extra frames give a wrong second callback time to show up
    // in the checks below.
    frames();
    EXPECT_EQ(ok.texts, std::vector<std::string>{R"({"apps": []})"});
    EXPECT_TRUE(ok.errors.empty());
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("404"), std::string::npos) << missing.errors[0];
    EXPECT_TRUE(missing.texts.empty());
    EXPECT_EQ(http.transfers(), 0u) << "every request released its transfer";
}

TEST_F(WebRequestsTest, ABuiltInTextureWinsInsideTheCallOfflineAndWritesNothing) {
    // The assignment builds the offline runtime first and then destroys the online one made by the
    // fixture.
    rt = make_runtime(false);
    // The asset name ends in abc_t, the last segment of the URL below without its extension. The
    // 256x128 size marks the texture as this one.
    rt->assets().add_sprite({"Textures/abc_t", "pictures/abc_t.png", 256, 128});
    Answers a;
    // The .invalid top-level domain is reserved and does not resolve, so a picture can't come from
    // this address.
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
    // The cache file keeps the name from the URL, extension included, although its content is PNG,
    // as the check on its bytes shows.
    ASSERT_EQ(files_in(data()), std::vector<std::string>{"abc_t.jpg"});
    std::vector<std::uint8_t> cached;
    std::string error;
    ASSERT_TRUE(host::DataFolder(data()).read_all("abc_t.jpg", cached, error));
    // Guards the iterator arithmetic below. A PNG file starts with an 8-byte signature whose bytes
    // 1 to 3 spell PNG.
    ASSERT_GE(cached.size(), 8u);
    EXPECT_EQ(std::string(cached.begin() + 1, cached.begin() + 4), "PNG") << "re-encoded as PNG";

    // The picture on the server changes; the cache still answers, inside the call.
    server.serve("/games/abc_t.jpg", net_test::png_bytes(gradient(3, 3)), 200, "image/png");
    // The baseline is taken after the first download, so any later request, even one whose answer
    // is ignored, makes the final comparison fail.
    const int requests = server.requests();
    Answers second, same_name;
    WebRequests::GetTexture(*rt, server.url("/games/abc_t.jpg"), second.on_error(),
                            second.on_texture());
    WebRequests::GetTexture(*rt, server.url("/other/abc_t.jpg"), same_name.on_error(),
                            same_name.on_texture());
    ASSERT_EQ(second.textures.size(), 1u);
    ASSERT_EQ(same_name.textures.size(), 1u) << "the same last segment shares one cache file";
    // The server now holds a 3x3 picture, so equal pixels can come only from the stored copy. They
    // also show that the PNG re-encoding lost nothing.
    EXPECT_EQ(second.textures[0]->picture.rgba, first.textures[0]->picture.rgba);
    // A fetch from /other would have given a width of 5.
    EXPECT_EQ(same_name.textures[0]->width(), 40);
    EXPECT_TRUE(rt->log().contains("Image_Exist_In_Memory=" + data() + "/abc_t.jpg"));
    frames();
    EXPECT_EQ(server.requests(), requests) << "no network traffic for a cached picture";
}

TEST_F(WebRequestsTest, StopAllRequestsAbandonsPendingRequestsWithNoCallbackAndNoFile) {
    Answers slow, text;
    // The server stalls this path, so the request is sure to be unfinished. The text request is
    // pending too, since no frame runs before the stop.
    WebRequests::GetTexture(*rt, server.url("/games/slow.png"), slow.on_error(), slow.on_texture());
    WebRequests::Get(*rt, server.url("/feed.json"), text.on_error(), text.on_text());
    // The transfers start inside the calls, before any frame, so this proves there was something
    // for StopAllRequests to release.
    EXPECT_EQ(http.transfers(), 2u);
    WebRequests::StopAllRequests(*rt);
    EXPECT_EQ(http.transfers(), 0u) << "the transfers are released with their requests";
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
    // The fixture has already run one frame, so starting a runtime does not create the host by
    // itself.
    EXPECT_EQ(rt->find("WebRequests"), nullptr);
    WebRequests::StopAllRequests(*rt);
    host::Object* host_object = rt->find("WebRequests");
    ASSERT_NE(host_object, nullptr) << "StopAllRequests as the first call makes the host";
    EXPECT_NE(host_object->get_component<WebRequestsHost>(), nullptr);
    EXPECT_EQ(WebRequests::Instance.get(), host_object->get_component<WebRequestsHost>());

    Answers pending;
    WebRequests::Get(*rt, server.url("/feed.json"), pending.on_error(), pending.on_text());
    rt->destroy(*host_object);  // as a scene load does
    // The checks wait for one frame after destroy, so they do not require the removal to take
    // effect at once.
    rt->step(0.02);
    // The test does not reset Instance itself. It has to read as empty once its component is gone,
    // or the next call could not tell that a new host is needed.
    EXPECT_FALSE(WebRequests::Instance);
    EXPECT_EQ(http.transfers(), 0u) << "its transfer went with it";
    frames();
    EXPECT_EQ(pending.count(), 0u) << "a request ends with its host, without a callback";

    Answers again;
    WebRequests::Get(*rt, server.url("/feed.json"), again.on_error(), again.on_text());
    ASSERT_NE(rt->find("WebRequests"), nullptr);
    EXPECT_TRUE(wait_for(again));
    EXPECT_EQ(again.texts.size(), 1u);
}

TEST_F(WebRequestsTest, CacheNamesThatAreNoFileNamesAreFetchedButNeverCached) {
    // Each last segment below would name the folder itself, its parent or something odd.
    server.serve("/games/", net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    // By the URL rules for dot segments, /games/. resolves to /games/ and /games/.. to /, so these
    // two paths can answer those requests.
    server.serve("/", net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    server.serve("/games/a\\b.png", net_test::png_bytes(gradient(4, 4)), 200, "image/png");
    // The NUL is added as a one-character std::string because a string literal passed as a C
    // string would end at it and lose the rest of the name.
    const std::string urls[] = {
        server.url("/games/"),                                    // empty
        server.url("/games/."),                                   // "."
        server.url("/games/.."),                                  // ".."
        server.url("/games/a\\b.png"),                            // a separator of another system
        server.url("/games/a\tb.png"),                            // a control character
        server.url("/games/a") + std::string(1, '\0') + "b.png",  // a NUL
    };
    // The listing includes folders, so this also catches a data folder that first appears during
    // the loop, not just stray files beside it.
    const auto outside_before = files_in(dir.path(""));
    for (const std::string& url : urls) {
        // Quoted because some of these URLs hold a tab or a NUL.
        SCOPED_TRACE(host::quoted(url));
        Answers a;
        WebRequests::GetTexture(*rt, url, a.on_error(), a.on_texture());
        EXPECT_EQ(a.count(), 0u) << "nothing is read from the cache for such a name";
        ASSERT_TRUE(wait_for(a));
        // Either kind of answer is accepted, picture or error. What matters is that there is
        // exactly one and that nothing is stored.
        EXPECT_EQ(a.count(), 1u);
        EXPECT_TRUE(
            rt->log().contains("WebRequests: " + host::quoted(url) +
                               " is not cached: its last segment is not a plain file name"));
        EXPECT_TRUE(files_in(data()).empty());
    }
    EXPECT_EQ(files_in(dir.path("")), outside_before) << "nothing written beside the data folder";
}

TEST_F(WebRequestsTest, ADamagedCacheFileIsRemovedAndThePictureFetchedAgain) {
    // ofstream does not create missing folders. The temporary stream below closes at the end of
    // its statement, so the file is complete before GetTexture reads it.
    fs::create_directories(data());
    std::ofstream(data() + "/abc_t.jpg", std::ios::binary) << "half a picture";
    Answers a;
    WebRequests::GetTexture(*rt, server.url("/games/abc_t.jpg"), a.on_error(), a.on_texture());
    EXPECT_EQ(a.count(), 0u) << "a damaged file is no answer";
    // Checked before any frame runs, so the damaged file is found and removed inside the call. The
    // 14 bytes are the length of "half a picture".
    EXPECT_TRUE(rt->log().contains("WebRequests: the cached picture " + data() +
                                   "/abc_t.jpg is damaged (not a picture: the data is neither PNG "
                                   "nor JPEG (14 bytes)); removed, fetching " +
                                   server.url("/games/abc_t.jpg") + " again"));
    ASSERT_TRUE(wait_for(a));
    ASSERT_EQ(a.textures.size(), 1u);
    EXPECT_EQ(a.textures[0]->width(), 40);
    std::vector<std::uint8_t> cached;
    std::string error;
    ASSERT_TRUE(host::DataFolder(data()).read_all("abc_t.jpg", cached, error));
    host::Picture decoded;
    // Decoding the file proves that the download replaced the damaged content under the same name.
    EXPECT_TRUE(host::decode_image(cached, decoded, error)) << "the cache holds the picture now";
}

TEST_F(WebRequestsTest, APictureThatDoesNotDecodeGoesToTheErrorCallbackUncached) {
    Answers a;
    WebRequests::GetTexture(*rt, server.url("/games/not_a_picture.png"), a.on_error(),
                            a.on_texture());
    ASSERT_TRUE(wait_for(a));
    ASSERT_EQ(a.errors.size(), 1u);
    // The server answers this path with status 200, so the failure comes from decoding and not
    // from the transfer. The body "<html>oops</html>" is 17 bytes long.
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
    // Even a failure that needs no network is held back until a frame runs, so callers see the
    // same order as online.
    EXPECT_EQ(text.count() + picture.count(), 0u);
    rt->step(0.02);
    EXPECT_EQ(text.errors, std::vector<std::string>{"no network: cannot fetch "
                                                    "https://catalogue.invalid/feed.json"});
    EXPECT_EQ(picture.errors.size(), 1u);
}

TEST_F(WebRequestsTest, ACallbackThatThrowsEndsOnlyItsRequestWithALogLine) {
    Answers other;
    // Both requests fetch the same URL, and the first one's text callback throws. The second must
    // still get its text.
    WebRequests::Get(
        *rt, server.url("/feed.json"), [](const std::string&) {},
        [](const std::string&) { throw std::runtime_error("the feed upset me"); });
    WebRequests::Get(*rt, server.url("/feed.json"), other.on_error(), other.on_text());
    ASSERT_TRUE(wait_for(other));
    // Waited for separately, because the two requests may finish in either order and the log line
    // may come after the other answer.
    EXPECT_TRUE(step_until(*rt, [&] {
        return rt->log().contains("WebRequests: the request for " +
                                  host::quoted(server.url("/feed.json")) +
                                  " ended: the feed upset me");
    }));
    EXPECT_EQ(other.texts.size(), 1u);
}

// A plain TEST, since GetLastBit needs neither a runtime nor a server.
TEST(WebRequestsLastBit, ThePartAfterTheLastSlash) {
    EXPECT_EQ(WebRequests::GetLastBit("https://h/games/abc_t.jpg"), "abc_t.jpg");
    EXPECT_EQ(WebRequests::GetLastBit("abc_t.jpg"), "abc_t.jpg");
    // A trailing slash leaves an empty name, which is one of the cases that GetTexture fetches
    // without caching.
    EXPECT_EQ(WebRequests::GetLastBit("https://h/games/"), "");
    EXPECT_EQ(WebRequests::GetLastBit(""), "");
}

}  // namespace
