// `chores play` on the real network (CTest runs this suite under Xvfb): the game's own data with
// a config.json of the test's own naming a local HTTPS server and its certificate authority, whose
// cross-promotion catalogue and picture the menu fetches; and the same game with the catalogue's
// host on a closed loopback port, which takes the game's offline path. Without a display the
// suite is skipped. Each test works in a folder of its own ($TMPDIR/chores-play-online-TEST-PID),
// kept with the game's log when the test fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/https_server.hpp"
#include "services/HouseAdServerData.hpp"
#include "tests/host_probes.hpp"
#include "tests/loopback_ports.hpp"
#include "tests/picture_files.hpp"
#include "tests/play_session.hpp"

namespace {

namespace fs = std::filesystem;
using play_test::patience;
using play_test::PlaySession;
using play_test::RunFolder;

/// The game's data folder copied into the test's folder, with its config.json's settings
/// overridden by `settings`; the build list's path.
std::string game_data_with(const RunFolder& dir, const nlohmann::json& settings) {
    const fs::path data = dir.path("data");
    fs::copy(fs::path(CHORES_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    nlohmann::ordered_json config;
    std::ifstream(data / "config.json") >> config;
    for (const auto& [key, value] : settings.items())
        config[key] = value;
    std::ofstream(data / "config.json") << config.dump(2);
    return (data / "build.json").string();
}

class PlayOnline : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = play_test::no_window_tests()) GTEST_SKIP() << *why;
        fs::create_directories(cache());
    }

    /// Plays the build list with a store, a data folder and screenshots in the test's folder.
    bool start(PlaySession& game, const std::string& build_list) {
        return game.start({build_list, "--store", dir.path("progress.db"), "--data", cache(),
                           "--echo", "--screenshots", dir.path().string()});
    }
    [[nodiscard]] std::string cache() const { return dir.path("game-data"); }

    // One folder a test: the name of the one running.
    const RunFolder dir{
        "play-online-" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

TEST_F(PlayOnline, TheMenuFetchesTheCatalogueAndItsPictureFromTheConfiguredServer) {
    host_test::TempDir certificates;
    app::HttpsServer server(certificates.path(""));
    const nlohmann::json feed = {{{"id", "com.example.laundry"},
                                  {"name", "Laundry Day"},
                                  {"image_url", server.url("/pictures/laundry_icon.png")},
                                  {"value", "1"},
                                  {"desc", "A game by the same house."}}};
    server.serve(HouseAdServerData::feed_path, feed.dump(), 200, "application/json");
    server.serve("/pictures/laundry_icon.png", net_test::png_bytes(net_test::gradient(16, 16)), 200,
                 "image/png");
    // The authority's file beside config.json, named relative to it.
    const std::string build_list =
        game_data_with(dir, {{"catalogue_host", "127.0.0.1:" + std::to_string(server.port())},
                             {"catalogue_ca_file", "local-ca.pem"},
                             {"installed_packages", ""}});
    fs::copy_file(server.ca_file(), dir.path("data/local-ca.pem"));

    PlaySession game(dir.path());
    ASSERT_TRUE(start(game, build_list));
    // The feed read: its entry's picture is asked for by its cache name.
    ASSERT_TRUE(game.wait_for_log("laundry_icon.png::laundry_icon", patience)) << game.log();
    // The picture downloaded: it joins the cache in the data folder.
    const fs::path cached = fs::path(cache()) / "pictures" / "laundry_icon.png";
    ASSERT_TRUE(game.wait_until([&] { return fs::exists(cached); }, patience)) << game.log();
    EXPECT_GE(server.requests(), 2);
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
    EXPECT_EQ(game.close(), 0) << game.log();
}

TEST_F(PlayOnline, ACatalogueHostThatCannotBeReachedTakesTheOfflinePath) {
    net_test::LoopbackPort closed(false);
    const std::string host = "127.0.0.1:" + std::to_string(closed.port());
    const std::string build_list = game_data_with(dir, {{"catalogue_host", host}});

    PlaySession game(dir.path());
    ASSERT_TRUE(start(game, build_list));
    // The request went out on the network and found no connection: the catalogue component
    // logs the client's error for the feed's address and carries on without a catalogue.
    const std::string feed = "https://" + host + HouseAdServerData::feed_path;
    ASSERT_TRUE(game.wait_for_log(feed + ")", patience)) << game.log();
    const std::string log = game.log();
    const std::size_t at = log.find(feed + ")");
    const std::size_t start = log.rfind('\n', at) + 1;  // npos + 1: the first line
    const std::string line = log.substr(start, log.find('\n', at) - start);
    EXPECT_EQ(line.rfind("E ", 0), 0u) << line;
    EXPECT_NE(line.find(" ERROR: "), std::string::npos) << line;
    EXPECT_EQ(log.find("no network"), std::string::npos) << "the real client, not none: " << log;
    EXPECT_EQ(game.close(), 0) << game.log();
}

}  // namespace
