// The cross-promotion catalogue and its panel: the rotation kept in the settings store, installed
// apps skipped, display counts, the store links, the panel's open and close, feed ids that are no
// package identifiers, malformed feeds, and (against a real HTTPS server) the feed download, its
// errors, the picture cache across runs and the older loader's feed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_runtime.hpp"
#include "app/https_server.hpp"
#include "host/components/animator.hpp"
#include "host/components/widgets.hpp"
#include "host/net/curl_http_client.hpp"
#include "services/Ads_Mediator.hpp"
#include "services/HouseAdData.hpp"
#include "services/HouseAdServerData.hpp"
#include "services/ShowHouseAdAnimation.hpp"
#include "services/WebRequests.hpp"
#include "tests/host_probes.hpp"
#include "tests/level_snippets.hpp"
#include "tests/net_fetch.hpp"
#include "tests/picture_files.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

/// One feed entry: its id, its enable flag and its picture's address.
struct Entry {
    std::string id;
    // The flag is text because the catalogue compares it as text: exactly "1" enables an entry,
    // while "0" or "01" does not.
    std::string value = "1";
    std::string image_url;
};

// Each inner list of pairs becomes a JSON object, and the result is returned as text, the form in
// which a downloaded feed arrives. The name is "App " plus the id, which the test of skipped ids
// expects to find in the log.
std::string feed_of(const std::vector<Entry>& entries) {
    nlohmann::json feed = nlohmann::json::array();
    for (const Entry& e : entries)
        feed.push_back({{"id", e.id},
                        {"name", "App " + e.id},
                        {"image_url", e.image_url},
                        {"value", e.value},
                        {"desc", "about " + e.id}});
    return feed.dump();
}

/// Entries com.example.app0 ... whose pictures are built into the game ("Textures/pic0", ...),
/// so they are answered inside the call, offline.
std::vector<Entry> built_in_entries(int n) {
    std::vector<Entry> out;
    // The picture's file name without its extension selects the built-in sprite: an address ending
    // in pic3.png is answered by "Textures/pic3".
    for (int i = 0; i < n; ++i)
        out.push_back({"com.example.app" + std::to_string(i), "1",
                       "https://catalogue.invalid/pictures/pic" + std::to_string(i) + ".png"});
    return out;
}

/// A panel as the example room has it: the catalogue and the controller on one object, the
/// panel with its animated content, the picture inside.
struct Panel {
    host::Object* promo = nullptr;
    host::Object* panel = nullptr;
    host::Object* content = nullptr;
    HouseAdServerData* catalogue = nullptr;
    ShowHouseAdAnimation* animation = nullptr;
    host::Image* picture = nullptr;
    host::Animator* animator = nullptr;

    // Wires everything before a frame has run. That matters for the feed switch, since the
    // catalogue asks for its feed on the first frame: with fetch_feed false it makes no request,
    // and a test hands it a feed through Processjson.
    Panel(host::Runtime& rt, bool fetch_feed) {
        promo = &rt.create_object("Promo");
        panel = &rt.create_object("Panel", promo);
        content = &rt.create_object("Content", panel);
        host::Object& pic = rt.create_object("Picture", content);
        picture = &pic.add_component<host::Image>();
        animator = &content->add_component<host::Animator>();
        // Panel and content are switched off separately, because opening raises both and closing
        // takes both down, and the tests check each one.
        panel->set_active(false);
        content->set_active(false);
        catalogue = &promo->add_component<HouseAdServerData>();
        catalogue->AdImage = picture;
        catalogue->panel = panel;
        catalogue->Disabel_Inhouse_Ads = !fetch_feed;
        animation = &promo->add_component<ShowHouseAdAnimation>();
        animation->adPanel = animator;
    }
    [[nodiscard]] std::string shown_picture() const {
        // A picture without a sprite gives an empty name instead of reading through a null sprite.
        return picture->sprite ? picture->sprite->name : "";
    }
};

/// A runtime without a network; pictures pic0 ... pic9 built in.
class Catalogue : public ::testing::Test {
protected:
    Catalogue() {
        rt = app::make_game_runtime(platform.platform());
        // Ten sprites cover the picture numbers the tests use; the test of skipped ids wraps its
        // numbers at ten to stay among them.
        for (int i = 0; i < 10; ++i)
            rt->assets().add_sprite({"Textures/pic" + std::to_string(i), "", 64, 64});
        rt->step(0.02);
    }
    // The panel is made on first use, so tests that build their own panels, or none, do not have
    // an extra catalogue in the runtime.
    Panel& panel() {
        if (!panel_) panel_.emplace(*rt, false);
        return *panel_;
    }
    // The fallback -100 is no index that a case expects to find stored, so it means that the
    // counter was not written.
    [[nodiscard]] int stored_counter() const {
        return platform.store.get_int(HouseAdServerData::counter_key, -100);
    }
    [[nodiscard]] bool logged(std::string_view text) const { return platform.log.contains(text); }

    host::HeadlessPlatform platform;
    // Declared after the platform, so the runtime is destroyed before the store and the log it
    // uses.
    std::unique_ptr<host::Runtime> rt;
    std::optional<Panel> panel_;
};

TEST_F(Catalogue, TheLoadChoosesFromTheStoredIndexSkippingInstalledApps) {
    struct Case {
        const char* what;
        int entries;
        int counter;         // the stored rotation index at the start
        int disabled;        // an entry whose value is "0" (-1: none)
        int installed_from;  // entries installed_from .. installed_to - 1 are installed
        int installed_to;
        int loaded;             // the entry whose picture is loaded (-1: none)
        int stored_after_load;  // "houseAdCounter" after the load (-100: not written)
        int stored_after_show;
    };
    // The traces behind the numbers: with entries 0 to 2 of four installed, entry 3 loads and the
    // show stores (3 + 1) mod 4 = 0. With all five installed, the load gives up and moves the
    // index from 2 to 3, and the failed show tries again and moves it to 4. A disabled start entry
    // or an index out of range goes back to 0, and that is stored at once. An installed range of 9
    // to 9 is empty.
    const Case cases[] = {
        {"first three of four installed", 4, 0, -1, 0, 3, 3, -100, 0},
        {"first three of five installed", 5, 0, -1, 0, 3, 3, -100, 4},
        {"all installed, index 2 of 5", 5, 2, -1, 0, 5, -1, 3, 4},
        {"the start entry disabled", 4, 2, 2, 9, 9, 0, 0, 1},
        {"the index beyond a shrunk catalogue", 3, 7, -1, 9, 9, 0, 0, 1},
        {"a negative index", 3, -4, -1, 9, 9, 0, 0, 1},
        {"skipping reaches a disabled entry", 3, 1, 2, 1, 2, 2, -100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is emptied in place, so the runtime, which goes on using the same object, sees
        // no counter or display count from the previous case.
        platform.store = {};
        platform.app.installed_packages.clear();
        for (int i = c.installed_from; i < c.installed_to && i < c.entries; ++i)
            platform.app.installed_packages.push_back("com.example.app" + std::to_string(i));
        auto entries = built_in_entries(c.entries);
        if (c.disabled >= 0) entries[static_cast<std::size_t>(c.disabled)].value = "0";
        Panel p(*rt, false);
        // The index goes straight into currentAd and not into the store, so a counter found after
        // the load was written by the load itself.
        p.catalogue->currentAd = c.counter;
        p.catalogue->Processjson(feed_of(entries));
        EXPECT_EQ(stored_counter(), c.stored_after_load);
        if (c.loaded < 0) {
            EXPECT_FALSE(p.catalogue->isLoaded);
            EXPECT_FALSE(p.catalogue->ShowHouseAd());
            EXPECT_EQ(stored_counter(), c.stored_after_show);
        } else {
            ASSERT_TRUE(p.catalogue->isLoaded) << "built-in pictures load inside the call";
            EXPECT_EQ(p.catalogue->ad->id, "com.example.app" + std::to_string(c.loaded));
            EXPECT_EQ(p.shown_picture(), "Textures/pic" + std::to_string(c.loaded));
            EXPECT_TRUE(p.catalogue->ShowHouseAd());
            EXPECT_EQ(stored_counter(), c.stored_after_show);
        }
        // The frame after the destruction completes it, so one case's catalogue does not live on
        // into the next.
        rt->destroy(*p.promo);
        rt->step(0.02);
    }
}

TEST_F(Catalogue, ADisplayCountsUnderTheIdAdvancesTheRotationAndOpensThePanel) {
    Panel& p = panel();
    // Built-in pictures are answered inside the call, so the first entry is loaded when
    // Processjson returns. The panel stays down until something shows it.
    p.catalogue->Processjson(feed_of(built_in_entries(2)));
    EXPECT_FALSE(p.panel->active_self());
    ASSERT_TRUE(p.catalogue->ShowHouseAd());
    EXPECT_TRUE(p.panel->active_self());
    EXPECT_TRUE(p.content->active_self());
    EXPECT_THAT(p.animator->calls(), ElementsAre("set_trigger(ShowPanel)"));
    EXPECT_TRUE(logged("open"));
    // The feed's id is itself the key of the display count in the settings store, which is why ids
    // are checked before they are used.
    EXPECT_EQ(platform.store.get_int("com.example.app0"), 1);
    EXPECT_EQ(stored_counter(), 1);
    EXPECT_FALSE(p.catalogue->isLoaded);
    EXPECT_FALSE(p.catalogue->ShowHouseAd()) << "showing does not load the next entry";

    // Closing loads the next entry before it hides anything: its picture is in place already.
    p.animator->clear_calls();
    p.animation->OnCloseBtnClick();
    EXPECT_THAT(p.animator->calls(), ElementsAre("set_trigger(HidePanel)"));
    EXPECT_EQ(p.shown_picture(), "Textures/pic1");
    EXPECT_FALSE(p.panel->active_self());
    EXPECT_FALSE(p.content->active_self());
    ASSERT_TRUE(p.catalogue->ShowHouseAd());
    EXPECT_EQ(platform.store.get_int("com.example.app1"), 1);
    EXPECT_EQ(stored_counter(), 0) << "the rotation wraps";
    p.animation->OnCloseBtnClick();
    ASSERT_TRUE(p.catalogue->ShowHouseAd());
    // After app0 and app1 the rotation is back at app0, so its count goes from 1 to 2.
    EXPECT_EQ(platform.store.get_int("com.example.app0"), 2);
}

TEST_F(Catalogue, ATapOpensTheShownAppsStorePageAndLoadsTheNext) {
    Panel& p = panel();
    p.catalogue->ClickADBtn();
    EXPECT_THAT(platform.app.opened_urls, IsEmpty()) << "nothing loaded, nothing opened";
    p.catalogue->Processjson(feed_of(built_in_entries(3)));
    ASSERT_TRUE(p.catalogue->ShowHouseAd());
    // One tap does three things inside the call: it opens the store page of the entry on show,
    // hides the panel and loads the following entry.
    p.catalogue->ClickADBtn();
    EXPECT_THAT(platform.app.opened_urls, ElementsAre("market://details?id=com.example.app0"));
    EXPECT_FALSE(p.panel->active_self());
    EXPECT_TRUE(p.catalogue->isLoaded);
    EXPECT_EQ(p.catalogue->ad->id, "com.example.app1");
}

TEST_F(Catalogue, WithoutAFeedNothingIsShownAndTheIndexGoesBackToZero) {
    Panel& p = panel();
    // An index of 3 points at nothing when there is no feed. The failed show stores 0, so the next
    // feed starts from its first entry.
    platform.store.set_int(HouseAdServerData::counter_key, 3);
    EXPECT_FALSE(p.catalogue->ShowHouseAd());
    EXPECT_TRUE(logged("No Ads available Error Code -1"));
    EXPECT_EQ(stored_counter(), 0);
    auto disabled = built_in_entries(2);
    for (Entry& e : disabled)
        e.value = "01";  // only exactly "1" enables
    p.catalogue->Processjson(feed_of(disabled));
    // The value -1 means that no entry is enabled, so both entries were read and neither may be
    // shown.
    EXPECT_EQ(p.catalogue->CheckAnyAvailableAds(), -1);
    EXPECT_FALSE(p.catalogue->ShowHouseAd());
}

TEST_F(Catalogue, FeedIdsThatAreNoPackageIdentifiersAreSkipped) {
    // This key stands for a value of the game's own. Display counts are written under feed ids, so
    // an entry carrying this id would change it if it were let through.
    platform.store.set_int("MyBalance", 100);
    auto entries = built_in_entries(2);
    const char* bad[] = {"MyBalance",      "houseAdCounter", "com..example",
                         "com.example.",   "1com.example",   "com.example.app&x=1",
                         "../com.example", "com.ex ample",   ""};
    int pic = 2;
    // Each bad id goes in just after the first good entry, so the bad ones lie between the two
    // good ones and the rotation would have to pass them if they were kept.
    for (const char* id : bad)
        entries.insert(entries.begin() + 1,
                       {id, "1", "https://x.invalid/pic" + std::to_string(pic++ % 10) + ".png"});
    Panel& p = panel();
    p.catalogue->Processjson(feed_of(entries));
    ASSERT_EQ(p.catalogue->adData.size(), 2u);
    EXPECT_EQ(p.catalogue->adData[1].id, "com.example.app1");
    EXPECT_TRUE(
        logged("HouseAdServerData: the feed's entry \"App MyBalance\" is skipped: its id "
               "\"MyBalance\" is not a package identifier"));
    // Six rounds are three full turns of the two remaining entries. Each tap loads the next entry,
    // which is why the show succeeds every time.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(p.catalogue->ShowHouseAd());
        p.catalogue->ClickADBtn();
    }
    EXPECT_EQ(platform.store.get_int("MyBalance"), 100);
    // The pattern has to match the whole address, so an id that added a query part or a path would
    // fail here.
    for (const std::string& url : platform.app.opened_urls)
        EXPECT_THAT(url, ::testing::MatchesRegex("market://details\\?id=com\\.example\\.app[01]"));
}

TEST_F(Catalogue, AMalformedFeedStopsAtTheBadElementAndRequestsNoPicture) {
    const std::string good = R"({"id": "com.example.one", "name": "One", "image_url":
        "https://x.invalid/pic0.png", "value": "1", "desc": "d"})";
    struct Case {
        const char* what;
        std::string feed;
        std::size_t kept;
        const char* line;
    };
    // Reading goes element by element and stops at the first bad one: what came before is kept and
    // what follows is not read. In the third case 7 stands at index 1, so one entry is kept
    // although the element after it is good. A null member counts as a missing one.
    const Case cases[] = {
        {"not JSON", "[{", 0, "HouseAdServerData: the feed is not JSON; nothing read"},
        {"not a list", R"({"id": "com.example.one"})", 0,
         "HouseAdServerData: the feed is not a list of entries; nothing read"},
        {"an element that is no object", "[" + good + ", 7, " + good + "]", 1,
         "HouseAdServerData: the feed stops at element 1: not an object"},
        {"a missing member", "[" + good + R"(, {"id": "com.example.two"}])", 1,
         "HouseAdServerData: the feed stops at element 1: no member \"name\""},
        {"a null member",
         "[" + good + ", " + good + R"(, {"id": "a.b", "name": "n", "image_url": "u",
          "value": null, "desc": "d"}])",
         2, "HouseAdServerData: the feed stops at element 2: no member \"value\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runtime and its log are shared by the cases, so without clearing, a line from an
        // earlier case could satisfy a later one.
        platform.log.clear();
        Panel p(*rt, false);
        p.catalogue->Processjson(c.feed);
        EXPECT_EQ(p.catalogue->adData.size(), c.kept);
        EXPECT_TRUE(logged(c.line));
        EXPECT_FALSE(logged("LoadHouseAd")) << "no picture until something asks for a load";
        EXPECT_FALSE(p.catalogue->isLoaded);
        rt->destroy(*p.promo);
        rt->step(0.02);
    }
}

TEST_F(Catalogue, MembersAreTakenInTheirTextForm) {
    Panel& p = panel();
    // Numbers are turned into text: 2.5 stays "2.5", 1e21 is written out in full digits, and 1
    // becomes "1", which enables the entry. The unknown member "extra" does not stop the reading.
    p.catalogue->Processjson(R"([{"id": "com.example.one", "name": 2.5, "image_url":
        "https://x.invalid/pic0.png", "value": 1, "desc": 1e21, "extra": [1]}])");
    ASSERT_EQ(p.catalogue->adData.size(), 1u);
    EXPECT_EQ(p.catalogue->adData[0].name, "2.5");
    EXPECT_EQ(p.catalogue->adData[0].desc, "1000000000000000000000");
    EXPECT_EQ(p.catalogue->adData[0].value, "1") << "the number 1 enables the entry";
    EXPECT_TRUE(p.catalogue->isLoaded);
}

TEST_F(Catalogue, TheReportsGoThroughTheMediatorWhenThereIsOne) {
    Panel& p = panel();
    p.catalogue->Processjson(feed_of(built_in_entries(2)));
    ASSERT_TRUE(p.catalogue->ShowHouseAd());  // no mediator: nothing reported, nothing breaks
    // Closing loads the next entry, which the show after the mediator's creation depends on.
    p.animation->OnCloseBtnClick();
    EXPECT_FALSE(logged("Analytics is not ready to use"));

    // Nothing holds the hooks here, so the mediator registers itself while it is being added. The
    // show, the tap and the close below then make one report each, which gives the three lines
    // counted.
    auto& mediator = rt->create_object("Ads_Mediator").add_component<Ads_Mediator>();
    ASSERT_EQ(Ads_Mediator::Ads_Mediator_instance(*rt).get(), &mediator);
    ASSERT_TRUE(p.catalogue->ShowHouseAd());
    p.catalogue->ClickADBtn();
    p.animation->OnCloseBtnClick();
    // Analytics is not ready in this run: each report says so and asks again, as the mediator's
    // own operations do.
    EXPECT_EQ(platform.log.count("Analytics is not ready to use"), 3);
    rt->destroy(mediator.object());
    rt->step(0.02);
}

TEST_F(Catalogue, ClosingAPanelWithoutACatalogueStillHidesIt) {
    host::Object& promo = rt->create_object("Promo");
    host::Object& content = rt->create_object("Content", &promo);
    // There is no catalogue on this object, so closing has nothing to load and must still go on to
    // hide the content.
    auto& animation = promo.add_component<ShowHouseAdAnimation>();
    animation.adPanel = &content.add_component<host::Animator>();
    animation.OnOpenBtnClick();
    EXPECT_TRUE(content.active_self());
    animation.OnCloseBtnClick();
    EXPECT_FALSE(content.active_self());
    EXPECT_FALSE(promo.active_self()) << "the content's parent goes too";
}

TEST_F(Catalogue, TheOlderLoadersFirstEntryDecidesThePanelAndTheTap) {
    // The value for iOS stays "1" while the one for Android varies, so the cases show that the
    // Android value decides here.
    auto entry = [](const std::string& id, const std::string& value) {
        return nlohmann::json{{"id_ios", "ios" + id}, {"id_android", id}, {"name", "n"},
                              {"image_url", "u"},     {"value_ios", "1"}, {"value_android", value},
                              {"desc", "d"}};
    };
    struct Case {
        const char* what;
        std::string feed;
        bool shown;
        std::size_t entries;
    };
    // The first entry's value alone decides the panel; a later "1" does not raise it. With a
    // malformed second element the first entry is kept, but the panel stays down although its
    // value is "1", because the reading stops before the panel step.
    const Case cases[] = {
        {"first 1, later 0",
         nlohmann::json{entry("com.a.one", "1"), entry("com.a.two", "0")}.dump(), true, 2},
        {"first 0, second 1",
         nlohmann::json{entry("com.a.one", "0"), entry("com.a.two", "1")}.dump(), false, 2},
        {"first not a number", nlohmann::json::array({entry("com.a.one", "yes")}).dump(), false, 1},
        {"a malformed second element",
         "[" + entry("com.a.one", "1").dump() + R"(, {"id_ios": "x"}])", false, 1},
        {"empty", "[]", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Object& panel = rt->create_object("Fixed");
        panel.set_active(false);
        auto& loader = rt->create_object("Loader").add_component<HouseAdData>();
        loader.panel = &panel;
        loader.Processjson(c.feed);
        EXPECT_EQ(panel.active_self(), c.shown);
        EXPECT_EQ(loader.adData.size(), c.entries);
        // The index equal to the size and -1 are the nearest ones outside the list, and both give
        // nothing.
        EXPECT_FALSE(loader.GetAdData(static_cast<int>(c.entries)));
        EXPECT_FALSE(loader.GetAdData(-1));
        rt->destroy(panel);
        rt->destroy(loader.object());
    }

    auto& loader = rt->create_object("Loader").add_component<HouseAdData>();
    loader.ClickADBtn();
    EXPECT_THAT(platform.app.opened_urls, IsEmpty());
    loader.Processjson(nlohmann::json{entry("com.a.one", "0"), entry("com.a.two", "1")}.dump());
    ASSERT_TRUE(loader.GetAdData(1));
    EXPECT_EQ(loader.GetAdData(1)->id_ios, "ioscom.a.two");
    // This loader has no rotation: both taps open the first entry, even though that entry's value
    // is "0" and the second's is "1".
    loader.ClickADBtn();
    loader.ClickADBtn();
    EXPECT_THAT(platform.app.opened_urls,
                ElementsAre("market://details?id=com.a.one", "market://details?id=com.a.one"));
    auto& hostile = rt->create_object("Hostile").add_component<HouseAdData>();
    hostile.Processjson(nlohmann::json::array({entry("com.a.one&evil=1", "1")}).dump());
    hostile.ClickADBtn();
    EXPECT_EQ(platform.app.opened_urls.size(), 2u) << "an id from the network is checked first";
}

// ---- against a real HTTPS server ----

class CatalogueOnline : public ::testing::Test {
protected:
    // The initialisers depend on each other: the server works in the temporary folder, and the
    // client takes the server's CA file, so folder, server and client must be declared in this
    // order. The 1u << 20 limits a response to 1048576 bytes.
    CatalogueOnline() : server(dir.path("")), http({server.ca_file(), 5, 5, 1u << 20, {}}) {
        // The two pictures differ in size, so the width of 6 checked later identifies the first
        // one as downloaded and decoded.
        server.serve("/pictures/one.png", net_test::png_bytes(net_test::gradient(6, 4)), 200,
                     "image/png");
        server.serve("/pictures/two.png", net_test::png_bytes(net_test::gradient(3, 3)), 200,
                     "image/png");
        serve_feed({{"com.example.one", "1", server.url("/pictures/one.png")},
                    {"com.example.two", "1", server.url("/pictures/two.png")}});
    }
    void serve_feed(const std::vector<Entry>& entries) {
        server.serve(HouseAdServerData::feed_path, feed_of(entries), 200, "application/json");
    }
    /// A new run of the game over the same store and data folder, with the panel in its scene.
    Panel& start_run() {
        // The old panel and runtime go before the new ones are made, so two runs never use the
        // store together. The platform, the data folder and the server stay, and through them the
        // rotation index and the cached pictures reach the next run.
        panel_.reset();
        rt.reset();
        host::Platform p = platform.platform();
        p.http = &http;
        rt = app::make_game_runtime(p);
        rt->set_persistent_data_path(dir.path("data"));
        // The server's port is known only while the test runs, so the host setting is put together
        // here. It must be set before the first frame, when the feed is asked for.
        rt->set_setting("catalogue_host", "https://127.0.0.1:" + std::to_string(server.port()));
        panel_.emplace(*rt, true);
        return *panel_;
    }
    // Real transfers take an unforeseeable number of frames, so the tests wait for a condition and
    // not for a fixed time.
    bool wait_for(const std::function<bool()>& done) { return net_test::step_until(*rt, done); }
    // Used after a wait to show that nothing further happens: ten frames are 0.2 s in which a late
    // load or a surplus request would have a chance to appear.
    void frames(int n = 10) {
        for (int i = 0; i < n; ++i)
            rt->step(0.02);
    }
    [[nodiscard]] bool logged(std::string_view text) const { return platform.log.contains(text); }

    host_test::TempDir dir;
    app::HttpsServer server;
    host::CurlHttpClient http;
    host::HeadlessPlatform platform;
    std::unique_ptr<host::Runtime> rt;
    std::optional<Panel> panel_;
};

TEST_F(CatalogueOnline, TheRotationGoesOnAcrossRunsAndCachedPicturesNeedNoTraffic) {
    Panel* p = &start_run();
    ASSERT_TRUE(wait_for([&] { return p->catalogue->isLoaded; }));
    EXPECT_EQ(p->catalogue->ad->id, "com.example.one");
    EXPECT_EQ(p->shown_picture(), "one.png");
    EXPECT_EQ(p->picture->sprite->width, 6);
    EXPECT_EQ(server.requests(), 2) << "the feed and the picture";
    // The show stores index 1, which the next run reads back. The second run's show wraps it to 0
    // for the third.
    ASSERT_TRUE(p->catalogue->ShowHouseAd());

    // The next run starts at the second entry, and downloads its picture.
    p = &start_run();
    ASSERT_TRUE(wait_for([&] { return p->catalogue->isLoaded; }));
    EXPECT_EQ(p->catalogue->ad->id, "com.example.two");
    EXPECT_EQ(server.requests(), 4);
    ASSERT_TRUE(p->catalogue->ShowHouseAd());

    // The third comes back to the first: the feed is fetched again, the picture is the cache's,
    // loaded inside the feed's callback.
    p = &start_run();
    // The wait is for the entries and not for isLoaded, so the next line can show that the picture
    // was already in place when the feed had been read.
    ASSERT_TRUE(wait_for([&] { return !p->catalogue->adData.empty(); }));
    EXPECT_TRUE(p->catalogue->isLoaded);
    EXPECT_EQ(p->catalogue->ad->id, "com.example.one");
    EXPECT_TRUE(logged("Image_Exist_In_Memory=" + dir.path("data") + "/pictures/one.png"));
    frames();
    // Two runs made two requests each, for feed and picture; the third adds its feed alone, and 4
    // + 1 = 5.
    EXPECT_EQ(server.requests(), 5) << "only the feed";
    EXPECT_EQ(platform.store.get_int("com.example.one"), 1);
    EXPECT_EQ(platform.store.get_int("com.example.two"), 1);
}

TEST_F(CatalogueOnline, InstalledAppsAreSkippedOverTheNetworkToo) {
    platform.app.installed_packages = {"com.example.one"};
    Panel& p = start_run();
    ASSERT_TRUE(wait_for([&] { return p.catalogue->isLoaded; }));
    EXPECT_EQ(p.catalogue->ad->id, "com.example.two");
    EXPECT_EQ(server.requests(), 2) << "no picture of the installed app was fetched";
}

TEST_F(CatalogueOnline, AFeedThatFailsLeavesTheCatalogueEmptyForTheRun) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* error_part;
    };
    // The last body is one byte over the client's limit, 1048577 against 1048576. It comes with
    // status 200, so the size is what makes it fail.
    const Case cases[] = {
        {"not found", 404, "gone", "404"},
        {"a server error", 500, "oops", "500"},
        {"larger than the response limit", 200, std::string((1u << 20) + 1, ' '),
         "larger than the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.serve(HouseAdServerData::feed_path, c.body, c.status, "application/json");
        platform.log.clear();
        Panel& p = start_run();
        // The wait ends at the first error line of this case; the log was cleared before the run,
        // so an earlier case's error cannot end it.
        const auto failed = [&] {
            for (const host::LogLine& l : platform.log.lines())
                if (l.text.starts_with("ERROR: ")) return true;
            return false;
        };
        ASSERT_TRUE(wait_for(failed));
        bool named = false;
        for (const host::LogLine& l : platform.log.lines())
            named = named || (l.text.starts_with("ERROR: ") &&
                              l.text.find(c.error_part) != std::string::npos);
        EXPECT_TRUE(named);
        // The extra frames give a late answer the chance to fill the catalogue, which must stay
        // empty.
        frames();
        EXPECT_TRUE(p.catalogue->adData.empty());
        EXPECT_FALSE(p.catalogue->ShowHouseAd());
    }
}

TEST_F(CatalogueOnline, APictureThatFailsIsTriedAgainAtTheNextLoad) {
    server.serve("/pictures/one.png", "no", 404);
    Panel& p = start_run();
    // Two requests mean that the feed and the picture were both asked for, and no open transfer
    // means that the picture's 404 has come back.
    ASSERT_TRUE(wait_for([&] { return server.requests() >= 2 && http.transfers() == 0; }));
    frames();
    EXPECT_FALSE(p.catalogue->isLoaded);
    server.serve("/pictures/one.png", net_test::png_bytes(net_test::gradient(2, 2)), 200,
                 "image/png");
    // The failed show returns false at once and starts the download again; the result comes in
    // later frames, so the test waits for it.
    EXPECT_FALSE(p.catalogue->ShowHouseAd()) << "it loads again instead";
    ASSERT_TRUE(wait_for([&] { return p.catalogue->isLoaded; }));
    EXPECT_EQ(p.catalogue->ad->id, "com.example.one");
}

TEST_F(CatalogueOnline, TheSwitchAndAMissingHostFetchNothing) {
    Panel& p = start_run();
    // The switch is set after the run is built but before its first frame, which is early enough
    // because that frame is what would ask for the feed.
    p.catalogue->Disabel_Inhouse_Ads = true;
    frames();
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(logged("start downloading"));

    // This replaces the panel, so p must not be used from here on. The request count at the end
    // covers both runs.
    start_run();
    rt->set_setting("catalogue_host", "");
    frames();
    EXPECT_TRUE(
        logged("ERROR: catalogue_host is not set: the cross-promotion feed cannot be fetched"));
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(CatalogueOnline, StopImageDownloadAbandonsAPendingPicture) {
    // The server accepts this request but does not finish it, which keeps the picture's transfer
    // open long enough to be stopped.
    server.stall("/pictures/one.png");
    Panel& p = start_run();
    p.catalogue->StopImageDownload();  // nothing requested yet: nothing stopped
    ASSERT_TRUE(wait_for([&] { return server.requests() >= 2; }));
    // The feed's transfer is over by now, so the one still open is the picture's. Stopping it
    // takes effect inside the call, before another frame.
    EXPECT_EQ(http.transfers(), 1u);
    p.catalogue->StopImageDownload();
    EXPECT_EQ(http.transfers(), 0u);
    frames();
    EXPECT_FALSE(p.catalogue->isLoaded);
}

TEST_F(CatalogueOnline, TheOlderLoaderFetchesItsOwnFeed) {
    // The iOS value is "0" and the Android value is the number 1: the panel comes up only if the
    // Android member is read and the number is taken as text.
    const std::string feed = R"([{"id_ios": "i", "id_android": "com.example.old", "name": "n",
        "image_url": "u", "value_ios": "0", "value_android": 1, "desc": "d"}])";
    server.serve(HouseAdData::feed_path, feed, 200, "application/json");
    start_run();
    host::Object& fixed = rt->create_object("Fixed");
    fixed.set_active(false);
    auto& loader = rt->create_object("Loader").add_component<HouseAdData>();
    loader.panel = &fixed;
    ASSERT_TRUE(wait_for([&] { return fixed.active_self(); }));
    EXPECT_TRUE(logged(feed)) << "the body is logged whole";
    loader.ClickADBtn();
    EXPECT_THAT(platform.app.opened_urls, ElementsAre("market://details?id=com.example.old"));

    server.serve(HouseAdData::feed_path, "gone", 404);
    auto& failing = rt->create_object("Loader2").add_component<HouseAdData>();
    // The loader's list is empty from the outset, so it is the error line, logged exactly once,
    // that decides when this wait ends.
    ASSERT_TRUE(wait_for([&] {
        return failing.adData.empty() && http.transfers() == 0 &&
               platform.log.count("ERROR: HTTP/1.1 404 Not Found from " +
                                  server.url(HouseAdData::feed_path)) == 1;
    }));
}

// ---- level data ----

class PromoLevelCheck : public ::testing::TestWithParam<level_test::Snippet> {};

TEST_P(PromoLevelCheck, ReferencesNameObjectsCarryingWhatTheyNeed) {
    // The problems must match the expected list in full and in order, so an additional finding
    // fails the test as much as a missing one.
    EXPECT_THAT(level_test::problems_of(GetParam().objects), ElementsAreArray(GetParam().problems));
}

// In the first snippet each reference leads to an object carrying the needed component, so no
// problem is expected. In the second the object "x" exists but has no components, so each of the
// three references gives one line naming the file, the object, the component type and the field.
INSTANTIATE_TEST_SUITE_P(
    Promo, PromoLevelCheck,
    ::testing::Values(
        level_test::Snippet{
            "a_whole_panel",
            R"({"name": "M", "components": [{"type": "Ads_Mediator", "_HouseAdServerData": "p"}]},
               {"name": "Promo", "id": "p", "components": [
                 {"type": "HouseAdServerData", "AdImage": "pic", "panel": "panel"},
                 {"type": "ShowHouseAdAnimation", "adPanel": "content"}],
                "children": [{"name": "Panel", "id": "panel", "children": [
                  {"name": "Content", "id": "content", "components": [{"type": "Animator"}],
                   "children": [{"name": "Pic", "id": "pic", "components": [{"type": "Image"}]}]}]}]},
               {"name": "Old", "components": [{"type": "HouseAdData", "panel": "panel"}]})",
            {}},
        level_test::Snippet{
            "references_to_objects_without_the_component",
            R"({"name": "M", "components": [{"type": "Ads_Mediator", "_HouseAdServerData": "x"}]},
               {"name": "Plain", "id": "x"},
               {"name": "Promo", "components": [{"type": "HouseAdServerData", "AdImage": "x"},
                                                {"type": "ShowHouseAdAnimation", "adPanel": "x"}]})",
            {"s.json: M [Ads_Mediator]: _HouseAdServerData: object \"x\" has no HouseAdServerData",
             "s.json: Promo [HouseAdServerData]: AdImage: object \"x\" has no Image",
             "s.json: Promo [ShowHouseAdAnimation]: adPanel: object \"x\" has no Animator"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
