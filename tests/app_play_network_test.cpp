// The network `chores play` assembles from config.json: the client trusting the catalogue's added
// certificate authority (its path taken from the configuration's folder), a file that cannot be
// read refused with the setting and the file named, and the game's reachability from the probe
// of the catalogue's host where a scenario run keeps its scripted one.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/config.hpp"
#include "app/game_assembly.hpp"
#include "app/https_server.hpp"
#include "app/play_network.hpp"
#include "app/quote.hpp"
#include "tests/host_probes.hpp"
#include "tests/loopback_ports.hpp"
#include "tests/net_fetch.hpp"

namespace {

constexpr double generous = 30;  // seconds

TEST(SettingFilePath, ARelativePathIsTakenFromTheConfigurationsFolder) {
    const struct {
        const char* build_list;
        const char* value;
        const char* path;
    } cases[] = {
        {"/games/chores/data/build.json", "certs/local-ca.pem",
         "/games/chores/data/certs/local-ca.pem"},
        {"/games/chores/data/build.json", "../ca.pem", "/games/chores/ca.pem"},
        {"/games/chores/data/build.json", "/etc/ssl/local.pem", "/etc/ssl/local.pem"},
        {"data/build.json", "ca.pem", "data/ca.pem"},
        {"build.json", "ca.pem", "ca.pem"},
        {"/games/build.json", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build_list) + " + " + c.value);
        EXPECT_EQ(app::setting_file_path(c.build_list, c.value), c.path);
    }
}

/// A game assembled as `chores play` does, from a config.json of the test's own folder.
class PlayNetworkTest : public ::testing::Test {
protected:
    PlayNetworkTest() : server(certificates.path("")) {
        server.serve("/Hearthwick/hearthwickAndroidCrossPromotion.json", "[]");
    }

    /// The configuration beside the build list, from `{"key": "text", ...}` members.
    void configure(const std::string& members) { dir.write("config.json", "{" + members + "}"); }

    /// The game with the network connected, or null with what it said in `said`.
    std::unique_ptr<app::GameAssembly> assemble(app::PlayNetwork& network) {
        app::AssemblyOptions options;
        options.file = options.build_list = build_list;
        options.http = network.slot();
        options.reachability = &network.probe();
        options.configured = [&](host::Runtime& rt) {
            return network.connect(rt, build_list, said);
        };
        return app::GameAssembly::make(options, said);
    }

    std::string catalogue() const {
        return "\"catalogue_host\": \"127.0.0.1:" + std::to_string(server.port()) + "\"";
    }

    host_test::TempDir dir, certificates;
    const std::string build_list = dir.path("build.json");
    app::HttpsServer server;
    std::ostringstream said;
};

TEST_F(PlayNetworkTest, TheCatalogueIsFetchedThroughTheAuthorityTheConfigurationAdds) {
    // Named relative to config.json, from a folder of its own.
    std::filesystem::create_directories(dir.path("certs"));
    std::filesystem::copy_file(server.ca_file(), dir.path("certs/local-ca.pem"));
    configure(catalogue() + ", \"catalogue_ca_file\": \"certs/local-ca.pem\"");
    app::PlayNetwork network;
    auto game = assemble(network);
    ASSERT_TRUE(game) << said.str();
    host::HttpClient* http = game->runtime().http();
    ASSERT_NE(http, nullptr);
    const host::HttpResponse r = net_test::fetch(
        *http, {server.url("/Hearthwick/hearthwickAndroidCrossPromotion.json")}, generous);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "[]");
    ASSERT_TRUE(network.probe().wait_for_first_answer(generous));
    EXPECT_EQ(game->runtime().app().reachability(), host::Reachability::local_area);
}

TEST_F(PlayNetworkTest, WithoutTheAddedAuthorityTheLocalServerIsNotTrusted) {
    configure(catalogue());
    app::PlayNetwork network;
    auto game = assemble(network);
    ASSERT_TRUE(game) << said.str();
    const host::HttpResponse r =
        net_test::fetch(*game->runtime().http(),
                        {server.url("/Hearthwick/hearthwickAndroidCrossPromotion.json")}, generous);
    EXPECT_TRUE(r.network_error);
    EXPECT_EQ(r.body, "");
}

TEST_F(PlayNetworkTest, AnAuthorityFileThatCannotBeReadStopsTheGameSayingWhich) {
    dir.write("notes.txt", "not a certificate");
    const struct {
        const char* value;
        std::string says;
    } cases[] = {
        {"certs/missing.pem", "catalogue_ca_file: cannot read " + dir.path("certs/missing.pem") +
                                  ": no such file or directory"},
        {"notes.txt", "catalogue_ca_file: " + dir.path("notes.txt") + " holds no certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        said.str("");
        configure(catalogue() + ", \"catalogue_ca_file\": \"" + c.value + "\"");
        app::PlayNetwork network;
        EXPECT_FALSE(assemble(network));
        const std::string line = app::name_shown(build_list) + ": settings: " + c.says;
        EXPECT_EQ(said.str().substr(0, line.size()), line);
    }
}

TEST_F(PlayNetworkTest, TheGameSeesNoNetworkWhenTheCataloguesHostRefusesConnections) {
    net_test::LoopbackPort refused(false);
    configure("\"catalogue_host\": \"https://127.0.0.1:" + std::to_string(refused.port()) +
              "\", \"package_id\": \"com.example.probed\"");
    app::PlayNetwork network;
    auto game = assemble(network);
    ASSERT_TRUE(game) << said.str();
    ASSERT_TRUE(network.probe().wait_for_first_answer(generous));
    host::AppServices& app = game->runtime().app();
    EXPECT_EQ(app.reachability(), host::Reachability::none);
    // The rest of the app services are the headless double's, set up from the configuration.
    EXPECT_EQ(app.package_identifier(), "com.example.probed");
    app.open_url("market://details?id=com.example.other");
    EXPECT_EQ(game->platform().app.opened_urls.back(), "market://details?id=com.example.other");
}

TEST_F(PlayNetworkTest, WithoutACatalogueHostNothingIsProbedAndTheNetworkCountsAsThere) {
    configure("\"catalogue_host\": \"\"");
    app::PlayNetwork network;
    auto game = assemble(network);
    ASSERT_TRUE(game) << said.str();
    EXPECT_FALSE(network.probe().wait_for_first_answer(generous)) << "no probe is running";
    EXPECT_EQ(game->runtime().app().reachability(), host::Reachability::local_area);
}

TEST(ScriptedReachability, AGameWithoutAProbeAnswersWhatTheRunSets) {
    host_test::TempDir dir;
    app::AssemblyOptions options;
    options.file = options.build_list = dir.path("build.json");
    std::ostringstream said;
    auto game = app::GameAssembly::make(options, said);
    ASSERT_TRUE(game) << said.str();
    game->platform().app.network = host::Reachability::none;
    EXPECT_EQ(game->runtime().app().reachability(), host::Reachability::none);
}

}  // namespace
