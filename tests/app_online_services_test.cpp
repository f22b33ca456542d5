// The scenario runner's local SDKs from the configuration: the values taken, each bad one named
// with what it expected, and the dump's sections only once the game used an SDK.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/online_services.hpp"
#include "app/scenario_reader.hpp"
#include "tests/host_probes.hpp"

namespace {

using ::testing::ElementsAre;

// Settings are held as text on a runtime, and these tests check how they become typed options of
// the local ad SDK, the analytics and the app services. A fixture test sets its keys on rt first
// and then calls configure, which applies them to the three services and returns the problems. The
// dump test uses the same services without configuring them, and the last test goes through
// run_scenario to the written file and the exit code. A new fixture is built for each test, so no
// setting carries over.
class OnlineServices : public ::testing::Test {
protected:
    std::vector<std::string> configure() {
        std::vector<std::string> problems;
        app::configure_online_services(rt, ads, analytics, app, problems);
        return problems;
    }

    host::Runtime rt;
    host::LocalAdSdk ads;
    host::LocalAnalytics analytics{host::LocalAnalytics::Options{}};
    host::HeadlessAppServices app;
};

TEST_F(OnlineServices, TheSettingsSetTheNetworkTheSdkAndTheInstalledApps) {
    rt.set_setting("ads_load_delay", "0.25");
    rt.set_setting("ads_fail_message", "No fill");
    // Zero is the lowest value allowed, and it differs from the default of 5, so the check below
    // cannot pass on an untouched option.
    rt.set_setting("ads_show_seconds", "0");
    rt.set_setting("ads_leave_app", "true");
    rt.set_setting("analytics_ready_delay", "2");
    rt.set_setting("analytics_status", "unavailable_permission");
    // The space after the comma belongs to neither name: the list comes out as two trimmed
    // entries.
    rt.set_setting("installed_packages", "com.a.one, com.b.two");
    EXPECT_TRUE(configure().empty());
    EXPECT_EQ(ads.options().load_delay, 0.25);
    EXPECT_EQ(ads.options().fail_message, "No fill");
    EXPECT_EQ(ads.options().show_seconds, 0);
    EXPECT_TRUE(ads.options().leave_app);
    EXPECT_EQ(analytics.options().ready_delay, 2);
    EXPECT_EQ(analytics.options().status, host::DependencyStatus::unavailable_permission);
    EXPECT_THAT(app.installed_packages, ElementsAre("com.a.one", "com.b.two"));
}

TEST_F(OnlineServices, EachBadValueIsNamedWithWhatItExpectedAndLeavesTheDefault) {
    // The values fail in different ways: no number, below 0, above 3600, text after a good number,
    // an unknown word, one bad entry in a list. nan needs its own case because it compares false
    // with both bounds, so a check for "too low or too high" alone would let it in.
    const std::pair<const char*, const char*> bad[] = {
        {"ads_load_delay", "soon"},        {"ads_show_seconds", "-1"},
        {"analytics_ready_delay", "nan"},  {"ads_load_delay", "1e9"},
        {"ads_show_seconds", "2 seconds"}, {"ads_leave_app", "yes"},
        {"analytics_status", "ready"},     {"installed_packages", "com.a, ../etc"},
    };
    for (const auto& [key, value] : bad) {
        // A new runtime and new services for each row, so that the single problem and the defaults
        // seen below come from this row's value alone.
        host::Runtime fresh;
        fresh.set_setting(key, value);
        std::vector<std::string> problems;
        host::LocalAdSdk a;
        host::LocalAnalytics n{host::LocalAnalytics::Options{}};
        host::HeadlessAppServices s;
        app::configure_online_services(fresh, a, n, s, problems);
        // Must stop the test on failure, since problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << key << " " << value;
        EXPECT_THAT(problems[0], ::testing::StartsWith(std::string(key) + ": ")) << value;
        EXPECT_EQ(a.options().load_delay, 1.0);
        EXPECT_EQ(a.options().show_seconds, 5.0);
        EXPECT_FALSE(a.options().leave_app);
        EXPECT_EQ(n.options().ready_delay, 0.5);
        EXPECT_EQ(n.options().status, host::DependencyStatus::available);
    }
    rt.set_setting("ads_load_delay", "soon");
    EXPECT_THAT(configure(),
                ElementsAre("ads_load_delay: expected seconds from 0 to 3600, found \"soon\""));
}

TEST_F(OnlineServices, TheDumpShowsAnSdkOnlyOnceTheGameUsedIt) {
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    app::dump_online_services(d, ads, analytics);
    EXPECT_TRUE(d.empty());
    ads.initialize({});
    // The event takes its time from this poll, so the poll has to come before log_event. 0.75 is
    // also past the default ready delay of 0.5.
    analytics.poll(0.75);
    analytics.log_event("Show_Interstitial_Ad_Event");
    app::dump_online_services(d, ads, analytics);
    EXPECT_EQ(d["ads"]["initialized"], true);
    // ordered_json keeps keys as they were added, so time stands before name; a plain json would
    // sort them the other way.
    EXPECT_EQ(d["analytics_events"].dump(),
              R"([{"time":0.75,"name":"Show_Interstitial_Ad_Event"}])");
}

// A run kept in a store file writes the events beside it, one JSON line each, and a setting that
// does not fit ends the run before it starts, naming the file and the key.
TEST(OnlineServicesRun, EventsGoToTheDataFolderAndABadSettingStopsTheRun) {
    host_test::TempDir dir;
    const std::string build = std::string(CHORES_SOURCE_DIR) + "/data/examples/ads_build.json";
    // The settings text is pasted into the document as it stands, so it must be a whole JSON
    // object, "{}" for none. The step's time of 0.6 returns as the event's time.
    auto scenario = [&](const std::string& settings) {
        std::vector<std::string> errors;
        auto s = app::read_scenario(
            nlohmann::json::parse(R"({"build": ")" + build + R"(", "scene": 1, "settings": )" +
                                  settings + R"(, "steps": [{"at": 0.6, "call": "Ads_Mediator",
                                  "op": "Show_InHouse_Ad_OnClose_Event"}]})"),
            dir.path("s.json"), errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return *s;
    };
    std::ostringstream out, err;
    app::RunOptions options;
    options.store_file = dir.path("progress.db");
    options.data_folder = dir.path("");
    // The file is read only after a run that succeeded, so a failed run shows its own errors
    // rather than an empty file.
    ASSERT_EQ(app::run_scenario(scenario("{}"), out, err, options), 0) << err.str();
    std::ifstream in(dir.path("analytics_events.jsonl"));
    std::stringstream lines;
    lines << in.rdbuf();
    EXPECT_EQ(lines.str(), "{\"time\":0.6,\"name\":\"Show_InHouse_Ad_OnClose_Event\"}\n");

    std::ostringstream out2, err2;
    // The reader accepts this document, since "long" is a text like any other setting; the value
    // is refused inside run_scenario, which then returns 1.
    EXPECT_EQ(app::run_scenario(scenario(R"({"ads_show_seconds": "long"})"), out2, err2), 1);
    EXPECT_THAT(err2.str(),
                ::testing::HasSubstr(": settings: ads_show_seconds: expected seconds from 0 to "
                                     "3600, found \"long\""));
}

}  // namespace
