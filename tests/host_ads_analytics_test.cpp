// The local ad network and analytics SDK, and the installed-app check: loads that fill or fail
// after their delay, an interstitial's show and close, answers of the readiness check on the SDK's
// own thread, the events' file, and the package identifiers the check accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/ads/local_ad_sdk.hpp"
#include "host/analytics/local_analytics.hpp"
#include "host/log.hpp"
#include "host/platform/app_services.hpp"
#include "tests/host_probes.hpp"

namespace {

using ::testing::ElementsAre;

// The defaults give a load that fills and an ad shown for 5 seconds; a test names only what it
// changes. A fail_message such as "No fill" makes the loads fail with that text.
host::LocalAdSdk::Options network(double load_delay, double show_seconds = 5,
                                  std::string fail_message = {}, bool leave_app = false) {
    host::LocalAdSdk::Options o;
    o.load_delay = load_delay;
    o.show_seconds = show_seconds;
    o.fail_message = std::move(fail_message);
    o.leave_app = leave_app;
    return o;
}

// The delay counts from the moment a check is asked, on the clock that poll() moves, so no test
// waits in real time for it.
host::LocalAnalytics::Options analytics(
    double ready_delay, std::string file = {},
    host::DependencyStatus status = host::DependencyStatus::available) {
    host::LocalAnalytics::Options o;
    o.ready_delay = ready_delay;
    o.file = std::move(file);
    o.status = status;
    return o;
}

// Every handler of an interstitial writes its name into the trace.
struct Traced {
    std::vector<std::string> trace;
    std::shared_ptr<host::Interstitial> ad;

    // The handlers capture this, so a Traced must stay where it was built for as long as its ad
    // can call them. Tests declare it after the SDK, which therefore outlives it.
    explicit Traced(host::AdSdk& sdk, const std::string& unit = "test/interstitial")
        : ad(sdk.create_interstitial(unit)) {
        ad->handlers.loaded = [this] { trace.push_back("loaded"); };
        ad->handlers.failed_to_load = [this](const std::string& m) {
            trace.push_back("failed: " + m);
        };
        ad->handlers.opening = [this] { trace.push_back("opening"); };
        ad->handlers.closed = [this] { trace.push_back("closed"); };
        ad->handlers.leaving_application = [this] { trace.push_back("leaving"); };
    }
};

TEST(LocalAdSdk, ALoadFillsAfterItsDelayAndAShownAdClosesByItself) {
    host::LocalAdSdk sdk(network(1.0, 3.0));
    // The clock stands at 0.5 before the load is asked, so the load is due at 0.5 + 1.0 = 1.5. The
    // poll at 1.48 must deliver nothing, which shows the delay runs from the request and not from
    // zero.
    sdk.poll(0.5);
    Traced t(sdk);
    t.ad->show();  // not loaded: nothing
    t.ad->load({});
    sdk.poll(1.48);
    EXPECT_TRUE(t.trace.empty());
    EXPECT_FALSE(t.ad->is_loaded());
    sdk.poll(1.5);
    EXPECT_THAT(t.trace, ElementsAre("loaded"));
    EXPECT_TRUE(t.ad->is_loaded());
    t.ad->show();
    EXPECT_FALSE(t.ad->is_loaded());  // shown once only
    t.ad->show();
    // The opening is delivered by this poll, and the 3 seconds run from here: the ad closes at 2.0
    // + 3.0 = 5.0. Counted from show() at 1.5 it would already be closed at 4.9.
    sdk.poll(2.0);
    sdk.poll(4.9);
    EXPECT_THAT(t.trace, ElementsAre("loaded", "opening"));
    sdk.poll(5.0);
    EXPECT_THAT(t.trace, ElementsAre("loaded", "opening", "closed"));
    // Of the three show() calls only the one on a loaded ad counts.
    EXPECT_EQ(sdk.record().shown, 1);
    EXPECT_EQ(sdk.record().loads, 1);
}

TEST(LocalAdSdk, ALoadFailsWithTheMessageAndLeavingTheAppFollowsTheOpening) {
    host::LocalAdSdk sdk(network(0, 5, "No fill"));
    Traced failing(sdk);
    failing.ad->load({});
    failing.ad->load({});  // one load per object
    sdk.poll(0);
    EXPECT_THAT(failing.trace, ElementsAre("failed: No fill"));
    EXPECT_FALSE(failing.ad->is_loaded());
    EXPECT_EQ(sdk.record().loads, 1);

    // The same SDK goes on with new options, and the new ad's load fills where the earlier one
    // failed. Its show lasts 1 second, so it opens at 1.02 and closes at 2.02, with "leaving"
    // reported between the two.
    sdk.set_options(network(0, 1, {}, true));
    Traced leaving(sdk);
    leaving.ad->load({});
    sdk.poll(1);
    leaving.ad->show();
    sdk.poll(1.02);
    sdk.poll(2.02);
    EXPECT_THAT(leaving.trace, ElementsAre("loaded", "opening", "leaving", "closed"));
}

// There are two ways to fall silent with a load under way: destroy() while the test still holds
// the pointer, and letting go of the last pointer the test has. The poll at 5 is well past the due
// time of 1, so a late delivery would show.
TEST(LocalAdSdk, ADestroyedOrReleasedInterstitialHearsNothingMore) {
    host::LocalAdSdk sdk(network(1));
    Traced destroyed(sdk);
    destroyed.ad->load({});
    destroyed.ad->destroy();
    int heard = 0;
    {
        // The block ends the life of this pointer before the poll, so the pending load alone must
        // not lead to a call of the handler.
        auto released = sdk.create_interstitial("u");
        released->handlers.loaded = [&] { ++heard; };
        released->load({});
    }
    sdk.poll(5);
    EXPECT_TRUE(destroyed.trace.empty());
    EXPECT_EQ(heard, 0);
}

// The closed handler creates and loads another interstitial from inside poll(), so the SDK's own
// bookkeeping may grow while it is delivering. A delivery loop that kept iterators or references
// across a handler call could break here.
TEST(LocalAdSdk, AHandlerMayAskForTheNextInterstitialWhileThePollDelivers) {
    host::LocalAdSdk sdk(network(1, 1));
    bool initialized = false;
    sdk.initialize([&] { initialized = true; });
    EXPECT_FALSE(initialized);  // answered later, in a poll
    std::vector<std::shared_ptr<host::Interstitial>> ads;
    std::vector<std::string> trace;
    // A std::function, so that the closed handler can call it again by reference. The size of ads
    // is read before the push_back, so the first ad is number 0 both in its unit name and in its
    // trace.
    std::function<void()> request = [&] {
        auto ad = sdk.create_interstitial("u" + std::to_string(ads.size()));
        ad->handlers.loaded = [&trace, n = ads.size()] {
            trace.push_back("loaded " + std::to_string(n));
        };
        ad->handlers.closed = [&] { request(); };
        ad->load({});
        ads.push_back(ad);
    };
    request();
    sdk.poll(1);
    EXPECT_TRUE(initialized);
    // The first ad opens at 1.02 and closes at 2.02; the load asked for in that close is due at
    // 2.02 + 1 = 3.02, the time of the last poll.
    ads.back()->show();
    sdk.poll(1.02);
    sdk.poll(2.02);  // closed: the handler asks for the next one
    sdk.poll(3.02);
    EXPECT_THAT(trace, ElementsAre("loaded 0", "loaded 1"));
    EXPECT_THAT(sdk.record().interstitials, ElementsAre("u0", "u1"));
}

// The banner load is counted when it is asked for: no poll takes place in this test.
TEST(LocalAdSdk, ABannerViewKeepsItsUnitSizeAndPlaceAndCountsItsLoads) {
    host::LocalAdSdk sdk;
    auto banner = sdk.create_banner("test/banner", host::AdSize::banner, host::AdPosition::top);
    banner->load({});
    EXPECT_EQ(banner->unit(), "test/banner");
    EXPECT_EQ(banner->position(), host::AdPosition::top);
    EXPECT_EQ(sdk.record().banners, 1);
    EXPECT_EQ(sdk.record().banner_loads, 1);
}

TEST(LocalAnalytics, TheCheckIsAnsweredOnTheSdksThreadInThePollWhenItIsDue) {
    host::LocalAnalytics sdk(analytics(0.5));
    // Asked at 1.0 with a delay of 0.5, the check is due at 1.5, so the poll at 1.48 leaves it
    // unanswered.
    sdk.poll(1.0);
    std::vector<host::DependencyStatus> answers;
    std::thread::id answered_on;
    // The handler writes plain variables from another thread. Reading them below needs no lock
    // because poll() does not return before the handler has run.
    sdk.check_and_fix_dependencies([&](host::DependencyStatus s) {
        answers.push_back(s);
        answered_on = std::this_thread::get_id();
    });
    sdk.poll(1.48);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(sdk.checks_answered(), 0u);
    sdk.poll(1.5);  // returns once the answer has been given
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], host::DependencyStatus::available);
    // A default thread id also differs from this thread's, so the next line is what ties the
    // answer to the SDK's own thread.
    EXPECT_NE(answered_on, std::this_thread::get_id());
    EXPECT_EQ(answered_on, sdk.answer_thread());
    EXPECT_EQ(sdk.checks_asked(), 1u);
    EXPECT_EQ(sdk.checks_answered(), 1u);
}

TEST(LocalAnalytics, SeveralChecksUnderWayAreEachAnsweredWithTheStatusSet) {
    host::LocalAnalytics sdk(analytics(0, {}, host::DependencyStatus::unavailable_missing));
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i)
        sdk.check_and_fix_dependencies(
            [&](host::DependencyStatus s) { answers.emplace_back(host::status_name(s)); });
    // With a delay of 0 all three checks are due at once, and a single poll must answer them all
    // before it returns.
    sdk.poll(0);
    EXPECT_THAT(answers,
                ElementsAre("unavailable_missing", "unavailable_missing", "unavailable_missing"));
}

TEST(LocalAnalytics, StatusNamesReadBackAndAnUnknownOneIsRefused) {
    // The loop counts on unavailable_other being the last enumerator and on the values having no
    // gaps; a status added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(host::DependencyStatus::unavailable_other); ++i) {
        const auto s = static_cast<host::DependencyStatus>(i);
        host::DependencyStatus back{};
        ASSERT_TRUE(host::status_from_name(host::status_name(s), back)) << i;
        EXPECT_EQ(back, s);
    }
    host::DependencyStatus untouched = host::DependencyStatus::available;
    EXPECT_FALSE(host::status_from_name("ready", untouched));
    // A value outside the enumeration still gets a printable name.
    EXPECT_EQ(host::status_name(static_cast<host::DependencyStatus>(99)), "unknown");
}

TEST(LocalAnalytics, EventsAreAppendedAsJsonLinesWithTheirTime) {
    host_test::TempDir dir;
    const std::string file = dir.path("analytics_events.jsonl");
    // A line from before the SDK exists shows that the file is appended to and not emptied at the
    // start.
    dir.write("analytics_events.jsonl", "{\"time\":0.0,\"name\":\"earlier run\"}\n");
    {
        // The SDK is destroyed at the end of this block, so the file is read only after its writer
        // is gone.
        host::LocalAnalytics sdk(analytics(0.5, file));
        sdk.poll(1.25);
        sdk.log_event("Day_ID = 2,  Level = 5_Completed");
        // The file shows this time as 2.0: the 0.0004 is dropped, while 1.25 keeps both its
        // decimals and a whole number keeps one.
        sdk.poll(2.0004);
        // The quote and the newline must be escaped, or one event would spread over two lines and
        // neither would be valid JSON.
        sdk.log_event("quote \" and\nnewline");
        ASSERT_EQ(sdk.sent().size(), 2u);
        EXPECT_EQ(sdk.sent()[0].time, 1.25);
    }
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(),
              "{\"time\":0.0,\"name\":\"earlier run\"}\n"
              "{\"time\":1.25,\"name\":\"Day_ID = 2,  Level = 5_Completed\"}\n"
              "{\"time\":2.0,\"name\":\"quote \\\" and\\nnewline\"}\n");
}

// The folder does not exist, so both events fail to reach the file, yet the log gets one line and
// sent() holds both.
TEST(LocalAnalytics, AFileThatCannotBeWrittenIsSaidOnceAndTheEventsAreStillKept) {
    host_test::TempDir dir;
    host::Log log;
    host::LocalAnalytics sdk(analytics(0.5, dir.path("no/such/folder/events.jsonl")), &log);
    sdk.log_event("a");
    sdk.log_event("b");
    EXPECT_EQ(sdk.sent().size(), 2u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr("cannot write the events' file"));
}

// The answer comes while the main thread goes on: the flag it writes is read here without a
// lock. The tsan preset runs this test to show that the release/acquire pair is all it needs.
TEST(AnalyticsReadiness, AFlagWrittenOnTheSdksThreadIsSeenOnTheMainThreadWithoutALock) {
    host::LocalAnalytics sdk(analytics(0.1));
    std::atomic<bool> ready{false};
    std::string said;  // written before the flag, read after it
    sdk.check_and_fix_dependencies([&](host::DependencyStatus) {
        said = "ready";
        // The store must come after the write to said: release makes the earlier write visible to
        // the thread whose acquire load sees true. In the other order the string could be read
        // while it is being written.
        ready.store(true, std::memory_order_release);
    });
    // Moves the clock past the due time of 0.1. poll() would wait for the answer itself and so
    // hide whether the flag alone is enough.
    sdk.advance_to(1.0);
    while (!ready.load(std::memory_order_acquire))
        std::this_thread::yield();
    EXPECT_EQ(said, "ready");
}

// At least two segments are needed, each beginning with a letter and going on with letters, digits
// or underscores. So "com.ex_ample.v2" passes, while "com._a" and "com.2a" fail on the first
// character of a segment.
TEST(InstalledApps, PackageIdentifiersAreDotSeparatedSegmentsStartingWithALetter) {
    const std::pair<const char*, bool> cases[] = {
        {"com.example.chores", true},
        {"a.b", true},
        {"com.ex_ample.v2", true},
        {"MyBalance", false},
        {"", false},
        {"com.", false},
        {".com.a", false},
        {"com..a", false},
        {"com.2a", false},
        {"com.a/b", false},
        {"com.a b", false},
        {"com._a", false},
        {"com.a\n", false},
        {"com.a;rm", false},
    };
    for (const auto& [id, ok] : cases)
        EXPECT_EQ(host::valid_package_identifier(id), ok) << id;
    // The length is given so that the zero byte is part of the view: c, o, m, the dot, a, the zero
    // and b make 7. Without it the view would end at "com.a", which is valid.
    EXPECT_FALSE(host::valid_package_identifier(std::string_view("com.a\0b", 7)));
}

TEST(InstalledApps, TheConfiguredListLeavesOutBadEntriesAndEveryFailureCountsAsNotInstalled) {
    std::vector<std::string> problems;
    host::HeadlessAppServices app;
    app.installed_packages =
        host::parse_installed_packages(" com.a.one,com.b.two  ,, not-an-id com.c.three", problems);
    EXPECT_THAT(app.installed_packages, ElementsAre("com.a.one", "com.b.two", "com.c.three"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0],
                ::testing::StartsWith("installed app 3, \"not-an-id\": not a package"));
    EXPECT_TRUE(app.is_app_installed("com.b.two"));
    // A prefix of an installed identifier is not a match; the whole identifier has to be equal.
    EXPECT_FALSE(app.is_app_installed("com.b"));
    EXPECT_FALSE(app.is_app_installed(""));
    EXPECT_FALSE(app.is_app_installed("not-an-id"));
    problems.clear();
    EXPECT_TRUE(host::parse_installed_packages("", problems).empty());
    EXPECT_TRUE(problems.empty());
}

}  // namespace
