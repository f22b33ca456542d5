// The ad mediator on the local SDKs: its persistence and duplicate removal, Instance and its
// fallbacks, the start step, connectivity and the no-internet panel, the interstitial cycle, the
// analytics events and their readiness, the review prompt's answers, the store pages and the
// cross-promotion trigger.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "core/GameManager.hpp"
#include "core/StaticVariables.hpp"
#include "host/ads/local_ad_sdk.hpp"
#include "host/analytics/local_analytics.hpp"
#include "host/host.hpp"
#include "host/template.hpp"
#include "services/Ads_Mediator.hpp"
#include "tests/chore_world.hpp"

namespace {

using ::testing::ElementsAre;

/// Counts how often its object comes up and goes down.
class Switches : public host::Component {
public:
    int ups = 0;
    int downs = 0;
    void on_enable() override { ++ups; }
    void on_disable() override { ++downs; }
};

/// The built-in template "Ads_Mediator": a mediator with its prompt layer, or (empty) an object
/// without one.
class MediatorTemplate final : public host::Template {
public:
    explicit MediatorTemplate(bool with_mediator) : with_(with_mediator) {}
    [[nodiscard]] const std::string& name() const override { return name_; }
    host::Object* instantiate(host::Runtime& rt, host::Object* parent) const override {
        host::Object* root = nullptr;
        {
            // The hooks are held while the object is built, so Canvas_Prompts is in place before
            // the mediator's creation runs. The activation comes after the inner block has ended
            // and the hold is gone.
            host::Runtime::HeldHooks held(rt);
            root = &rt.create_object("Ads_Mediator(Clone)", parent);
            if (with_) {
                auto& m = root->add_component<Ads_Mediator>();
                m.Canvas_Prompts = &rt.create_object("Canvas_Prompts", root);
            }
        }
        rt.activate(*root);
        return root;
    }

private:
    bool with_;
    std::string name_ = "Ads_Mediator";
};

// Drives a mediator on a headless platform with local ad and analytics SDKs, and reads the outcome
// from the log, the SDKs' records and the panels' switches. The member order matters: slots takes
// the addresses of ads and analytics, and rt is built from slots, so each must be declared after
// what it uses. Destruction runs the other way round, so the runtime goes while both SDKs still
// exist.
class Mediator : public ::testing::Test {
protected:
    Mediator() {
        // Test and real units get different texts, so a test can tell which set the start step
        // picked. A real unit is configured for the interstitial but not for the banner.
        rt.set_setting("ad_unit_test_interstitial", "test/interstitial");
        rt.set_setting("ad_unit_test_banner", "test/banner");
        rt.set_setting("ad_unit_interstitial", "real/interstitial");
        rt.set_setting("store_web_host", "https://store.example.org/");
    }

    /// A mediator on a new root object with its panels; fields set before its creation runs.
    Ads_Mediator& make(const std::function<void(Ads_Mediator&)>& set = {}) {
        host::Object* root = nullptr;
        Ads_Mediator* m = nullptr;
        {
            host::Runtime::HeldHooks held(rt);
            root = &rt.create_object("Ads_Mediator");
            m = &root->add_component<Ads_Mediator>();
            host::Object& prompts = rt.create_object("Canvas_Prompts", root);
            // The canvas and both panels start down, each by its own switch. Since up() reads an
            // object's own switch, a test has to check canvas and panel separately to know that
            // the mediator raised both.
            prompts.set_active(false);
            m->Canvas_Prompts = &prompts;
            m->No_Internet_Panel = &rt.create_object("No_Internet_Panel", &prompts);
            m->No_Internet_Panel->set_active(false);
            m->Review_Panel = &rt.create_object("Review_Panel", &prompts);
            m->Review_Panel->set_active(false);
            // The caller's changes come last inside the hold: they can override anything wired
            // above, and the creation hooks already see them.
            if (set) set(*m);
        }
        rt.activate(*root);
        return *m;
    }
    /// Frames of 0.02 s until the real time has passed t.
    void run_until(double t) {
        // The small tolerance keeps rounding from costing an extra frame. From zero to 1.1 s takes
        // 55 frames; a clock reading a hair under 1.1 after the 55th must not cause a 56th.
        while (rt.clock().real_time() < t - 1e-9)
            rt.step(0.02);
    }
    [[nodiscard]] int logged(std::string_view text) const { return platform.log.count(text); }
    [[nodiscard]] std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& e : analytics.sent())
            out.push_back(e.name);
        return out;
    }
    // An empty reference counts as down, so the helper also works for a panel that was not set or
    // no longer exists.
    static bool up(const host::Ref<host::Object>& o) { return o && o->active_self(); }

    host::HeadlessPlatform platform;
    // The tests' times follow from these delays. The start step asks on the first frame, at 0.02
    // s, so the interstitial is loaded by 1.1 s. Shown then, it closes after 2 s, before 3.2 s,
    // and the next one asked for on closing is loaded before 4.3 s.
    host::LocalAdSdk ads{[] {
        host::LocalAdSdk::Options o;
        o.load_delay = 1;
        o.show_seconds = 2;
        return o;
    }()};
    // A check asked on the first frame is answered at about 0.52 s. At 0.6 s analytics is
    // therefore ready while the interstitial, due at about 1.02 s, is still loading.
    host::LocalAnalytics analytics{[] {
        host::LocalAnalytics::Options o;
        o.ready_delay = 0.5;
        return o;
    }()};
    // Takes the headless platform's slots and replaces two of them with pointers to the fixture's
    // own SDKs, so what the mediator asks of them can be read back from ads and analytics.
    host::Platform slots = [this] {
        host::Platform p = platform.platform();
        p.ads = &ads;
        p.analytics = &analytics;
        return p;
    }();
    host::Runtime rt{slots};
};

TEST_F(Mediator, WithTheDefaultsTheStartUsesTheTestUnitAndStartsBothSdksWithoutTestingTheNetwork) {
    // Being offline is what gives this test its meaning: the panel staying down and both SDKs
    // starting show that the default start skips the network check.
    platform.app.network = host::Reachability::none;
    Ads_Mediator& m = make();
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance(rt).get(), &m);
    rt.step(0.02);
    EXPECT_EQ(logged("UsingTest IDs"), 1);
    EXPECT_EQ(m.Ad_Id_Interstitial, "test/interstitial");
    EXPECT_EQ(m.Ad_Id_Banner, "test/banner");
    // The skip is used up by the start step. Later checks test the network, which the test that
    // closes an ad while offline relies on.
    EXPECT_FALSE(m.IgnoreInternetConnectivityOnce);
    EXPECT_FALSE(up(m.No_Internet_Panel));
    EXPECT_TRUE(ads.record().initialized);
    EXPECT_EQ(analytics.checks_asked(), 1u);
    EXPECT_THAT(ads.record().interstitials, ElementsAre("test/interstitial"));
}

TEST_F(Mediator, ActualUnitsComeFromTheFieldsOrElseTheConfiguration) {
    Ads_Mediator& from_config = make([](Ads_Mediator& m) { m.ShowTestAds = false; });
    rt.step(0.02);
    EXPECT_EQ(logged("UsingActual IDs"), 1);
    EXPECT_EQ(from_config.Ad_Id_Interstitial, "real/interstitial");
    // The banner has neither a field nor a setting to come from here, and the start carries on all
    // the same.
    EXPECT_EQ(from_config.Ad_Id_Banner, "");
    EXPECT_EQ(logged("the interstitial ad unit is not set in the configuration"), 0);

    Ads_Mediator::IsPersistent(rt) = false;  // a second one, not a duplicate of the first
    rt.destroy(from_config.object());
    // Destruction is completed by a frame. Without this step the first mediator could still be
    // found when the second one is made.
    rt.step(0.02);
    Ads_Mediator& from_field = make([](Ads_Mediator& m) {
        m.ShowTestAds = false;
        m.adUnitId_Interstitial_Android = "field/interstitial";
        m.adUnitId_Banner_Android = "field/banner";
    });
    rt.step(0.02);
    EXPECT_EQ(from_field.Ad_Id_Interstitial, "field/interstitial");
    EXPECT_EQ(from_field.Ad_Id_Banner, "field/banner");
}

TEST_F(Mediator, ASecondMediatorRemovesItselfAndTheFirstKeepsItsInterstitialAndReadiness) {
    Ads_Mediator& first = make();
    run_until(1.1);
    ASSERT_TRUE(first.Analytics_ReadyTo_Use.load());
    // A copy of the reference is kept for the comparison at the end, which shows that the
    // duplicate did not replace the loaded interstitial with another object.
    const auto kept = first.interstitial;
    ASSERT_TRUE(kept && kept->is_loaded());

    Ads_Mediator& second = make();
    EXPECT_TRUE(second.destroying);
    EXPECT_EQ(logged("Destroying Ads_Mediator_instance, already exists..."), 1);
    // The duplicate marks itself while it is being activated, but its object lives until the next
    // frame. The plain reference must not be used after that frame, so a host reference is taken
    // now to watch the object go.
    const host::Ref<host::Object> second_object = &second.object();
    rt.step(0.02);
    EXPECT_FALSE(second_object);
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance(rt).get(), &first);
    EXPECT_EQ(first.interstitial, kept);
    EXPECT_TRUE(first.Analytics_ReadyTo_Use.load());
    EXPECT_EQ(logged("UsingTest IDs"), 1);  // no start step again
    EXPECT_EQ(ads.record().interstitials.size(), 1u);
}

TEST_F(Mediator, OfTwoCreatedTogetherTheFirstStays) {
    host::Object* root = nullptr;
    {
        // Both mediators are created under one hold, so their creation hooks run in the same
        // activation. A's come first: it registers, and B then finds an instance and removes
        // itself.
        host::Runtime::HeldHooks held(rt);
        root = &rt.create_object("Scene");
        rt.create_object("A", root).add_component<Ads_Mediator>();
        rt.create_object("B", root).add_component<Ads_Mediator>();
    }
    rt.activate(*root);
    rt.step(0.02);
    const auto live = rt.find_all<Ads_Mediator>();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->object().name(), "A");
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance(rt).get(), live[0]);
    EXPECT_EQ(logged("UsingTest IDs"), 1);
}

TEST_F(Mediator, APersistentOneOutlivesASceneLoadAndOneThatIsNotIsNeitherKeptNorRegistered) {
    chore_test::EmptyScenes scenes;
    rt.set_scene_source(&scenes);
    // A host reference reads as empty once its object is gone, so it can be tested after the scene
    // load, where a plain pointer could dangle.
    const host::Ref<Ads_Mediator> kept = &make();
    ASSERT_TRUE(rt.load_scene_now(1));
    EXPECT_TRUE(kept);
    EXPECT_EQ(Ads_Mediator::Ads_Mediator_instance(rt), kept);

    rt.destroy(kept->object());
    rt.step(0.02);
    // The switch is read when a mediator is created, so it has to change after the persistent one
    // is gone and before the next is made.
    Ads_Mediator::IsPersistent(rt) = false;
    const host::Ref<Ads_Mediator> passing = &make();
    EXPECT_FALSE(Ads_Mediator::Ads_Mediator_instance(rt));
    ASSERT_TRUE(rt.load_scene_now(2));
    EXPECT_FALSE(passing);
}

TEST_F(Mediator, InstanceFindsTheLiveOneOrMakesOneFromTheTemplateOrABareOne) {
    Ads_Mediator::IsPersistent(rt) = false;  // found, not registered on creation
    Ads_Mediator& live = make();
    // Creation registered nothing, so this first call has to search the live objects. From then on
    // instantiated() is true and a repeated call gives the same mediator.
    EXPECT_EQ(Ads_Mediator::Instance(rt), &live);
    EXPECT_TRUE(Ads_Mediator::instantiated(rt));
    EXPECT_EQ(Ads_Mediator::Instance(rt), &live);

    // Gone: Instance resolves again instead of handing out nothing.
    rt.destroy(live.object());
    rt.step(0.02);
    EXPECT_FALSE(Ads_Mediator::instantiated(rt));
    Ads_Mediator::IsPersistent(rt) = true;
    const MediatorTemplate with(true);
    rt.add_resource(with);
    Ads_Mediator* copy = Ads_Mediator::Instance(rt);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->object().name(), "Ads_Mediator(Clone)");
    // A set Canvas_Prompts shows that the mediator came from the template, since a bare one has no
    // prompt layer.
    EXPECT_TRUE(copy->Canvas_Prompts);
}

TEST_F(Mediator, ATemplateWithoutAMediatorGivesWayToABareOneAndLeavesNoCopyBehind) {
    const MediatorTemplate without(false);
    rt.add_resource(without);
    Ads_Mediator* bare = Ads_Mediator::Instance(rt);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->object().name(), "Ads_Mediator");
    EXPECT_FALSE(bare->Canvas_Prompts);
    EXPECT_EQ(logged("Ads_Mediator could not be loaded from the built-in resources"), 1);
    // The rejected template copy goes with the next frame, so the search for its name is made
    // after this step.
    rt.step(0.02);
    EXPECT_FALSE(rt.find("Ads_Mediator(Clone)"));
    // Its panel steps do nothing.
    platform.app.network = host::Reachability::none;
    EXPECT_FALSE(bare->Check_Internet_Connectivity());
}

TEST_F(Mediator, OfflineAtTheStartThePanelComesUpAndNeitherSdkStarts) {
    platform.app.network = host::Reachability::none;
    // The skip is turned off before creation, so the start step's own check already meets the
    // missing network and stops before either SDK.
    Ads_Mediator& m = make([](Ads_Mediator& a) { a.IgnoreInternetConnectivityOnce = false; });
    rt.step(0.02);
    EXPECT_EQ(logged("Internet Not avalible"), 1);
    EXPECT_TRUE(up(m.Canvas_Prompts));
    EXPECT_TRUE(up(m.No_Internet_Panel));
    EXPECT_FALSE(ads.record().initialized);
    EXPECT_EQ(analytics.checks_asked(), 0u);
    EXPECT_FALSE(m.interstitial);

    // Back online, the panel's button hides it but asks for no interstitial.
    platform.app.network = host::Reachability::local_area;
    m.Check_Internet_Button();
    EXPECT_FALSE(up(m.Canvas_Prompts));
    EXPECT_FALSE(up(m.No_Internet_Panel));
    EXPECT_EQ(logged("Internet avalible"), 1);
    // Reconnecting has not asked for an ad, so a show finds nothing loaded, logs that, and makes
    // no request of its own either.
    m.Show_Interstitial();
    EXPECT_EQ(logged("Interstitial Not Ready"), 1);
    EXPECT_TRUE(ads.record().interstitials.empty());
}

TEST_F(Mediator, AFailingCheckShowsThePanelAfreshEvenWhenItWasUp) {
    Ads_Mediator& m = make([](Ads_Mediator& a) { a.IgnoreInternetConnectivityOnce = false; });
    platform.app.network = host::Reachability::none;
    Switches& panel = m.No_Internet_Panel->add_component<Switches>();
    // The canvas has to be up, or switching the panel beneath it would not reach the counting
    // hooks. The first check then raises the panel (ups 1); the second takes it down (downs 1) and
    // raises it again (ups 2). No frame runs, so the start step adds no check.
    m.Canvas_Prompts->set_active(true);
    EXPECT_FALSE(m.Check_Internet_Connectivity());
    EXPECT_FALSE(m.Check_Internet_Connectivity());
    EXPECT_TRUE(up(m.No_Internet_Panel));
    EXPECT_EQ(panel.ups, 2);  // added while down: up once per check, and down in between
    EXPECT_EQ(panel.downs, 1);
    EXPECT_EQ(logged("Internet Not avalible"), 2);
}

TEST_F(Mediator, ShowingBeforeTheFirstLoadFinishesShowsNothingAndSendsNoEvent) {
    Ads_Mediator& m = make();
    run_until(0.6);  // analytics ready, the interstitial still loading
    // Analytics is already ready at this point, so the empty event list means that no event was
    // sent, not that one was dropped for lack of readiness.
    m.Show_Interstitial();
    EXPECT_EQ(logged("Show_Interstitial"), 1);
    EXPECT_EQ(logged("Interstitial Not Ready"), 1);
    EXPECT_EQ(ads.record().shown, 0);
    EXPECT_TRUE(events().empty());
}

TEST_F(Mediator, TheInterstitialCycleSilencesTheDanceMusicAndAsksForTheNextOneOnClose) {
    host::Object& gm_object = rt.create_object("GameManager");
    GameManager& gm = gm_object.add_component<GameManager>();
    gm.audio.Dance_Music = &rt.create_object("Dance").add_component<host::AudioSource>();
    Ads_Mediator& m = make();
    run_until(1.1);
    EXPECT_EQ(logged("HandleAdLoaded event received"), 1);
    EXPECT_TRUE(StaticVariables::Is_Interstitial_Avalible(rt));
    // The music starts after the ad has loaded and before it is shown, so its stopping can be put
    // down to the opened callback and its return to the closed one.
    gm.audio.Dance_Music->play();
    m.Show_Interstitial();
    EXPECT_EQ(logged("interstitial.IsLoaded"), 1);
    EXPECT_THAT(events(), ElementsAre("Show_Interstitial_Ad_Event"));
    // The event was sent inside the show call, but the opened callback needs a frame to arrive.
    rt.step(0.02);
    EXPECT_EQ(logged("HandleAdOpened event received"), 1);
    EXPECT_FALSE(gm.audio.Dance_Music->is_playing());
    run_until(3.2);
    EXPECT_EQ(logged("HandleAdClosed event received"), 1);
    EXPECT_TRUE(gm.audio.Dance_Music->is_playing());
    // One request came from the start step and one from the close handler.
    EXPECT_EQ(ads.record().interstitials.size(), 2u);
    run_until(4.3);
    EXPECT_TRUE(m.interstitial && m.interstitial->is_loaded());
}

TEST_F(Mediator, ClosingWhileOfflineLeavesNoInterstitialAndThePanelUp) {
    Ads_Mediator& m = make();  // no game controller: the audio steps are skipped
    run_until(1.1);
    m.Show_Interstitial();
    rt.step(0.02);
    // The network goes while the ad is on screen. The start step has used up the skip, so the
    // close handler's check fails, raises the panel and drops the interstitial instead of asking
    // for a new one.
    platform.app.network = host::Reachability::none;
    run_until(3.2);
    EXPECT_EQ(logged("HandleAdClosed event received"), 1);
    EXPECT_FALSE(m.interstitial);
    EXPECT_TRUE(up(m.No_Internet_Panel));
    EXPECT_EQ(ads.record().interstitials.size(), 1u);
    platform.app.network = host::Reachability::carrier_data;
    m.Check_Internet_Button();
    EXPECT_FALSE(up(m.No_Internet_Panel));
    EXPECT_EQ(ads.record().interstitials.size(), 1u);
}

TEST_F(Mediator, AFailedLoadIsLoggedWithItsMessageAndNotRetried) {
    // The options are changed before the mediator exists, because its first frame already makes
    // the request that is meant to fail.
    host::LocalAdSdk::Options o = ads.options();
    o.fail_message = "No fill";
    ads.set_options(o);
    Ads_Mediator& m = make();
    // Five seconds is several times the one-second load delay, so a retry would have shown up as a
    // second request.
    run_until(5);
    EXPECT_EQ(logged("HandleFailedToReceiveAd event received with message: No fill"), 1);
    EXPECT_EQ(ads.record().interstitials.size(), 1u);
    m.Show_Interstitial();
    EXPECT_EQ(logged("Interstitial Not Ready"), 1);
    EXPECT_FALSE(StaticVariables::Is_Interstitial_Avalible(rt));
}

TEST_F(Mediator, LevelEventsWriteTheirValuesIntoTheName) {
    Ads_Mediator& m = make();
    // The level is the first argument and the day the second, but the name puts the day first: (3,
    // 0) gives day 0, level 3. No frame has run yet, so this check is asked before the start
    // step's.
    m.LevelStart_Event(3, 0);  // before readiness: dropped, a new check
    EXPECT_EQ(logged("Analytics is not ready to use"), 1);
    EXPECT_EQ(logged("LevelStart_Event: Day_ID = 0,  Level = 3 _Started"), 0);
    run_until(0.6);
    ASSERT_TRUE(m.Analytics_ReadyTo_Use.load());
    EXPECT_EQ(analytics.checks_asked(), 2u);  // the start step's and the event's
    m.LevelStart_Event(3, 0);
    m.LevelComplete_Event(5, 2);
    m.LevelFail_Event(12, 40);
    m.Show_InHouse_Ad_ShowPoint_Event();
    m.Show_InHouse_Ad_ShowPoint_Event_Pause();
    m.Show_InHouse_Ad_OnClick_Event();
    m.Show_InHouse_Ad_OnClose_Event();
    EXPECT_THAT(events(),
                ElementsAre("Day_ID = 0,  Level = 3 _Started", "Day_ID = 2,  Level = 5_Completed",
                            "Day_ID = 40,  Level = 12_Failed", "Show_InHouse_Ad_ShowPoint_Event",
                            "Show_InHouse_Ad_ShowPoint_Event_Pause",
                            "Show_InHouse_Ad_OnClick_Event", "Show_InHouse_Ad_OnClose_Event"));
    EXPECT_EQ(logged("LevelStart_Event: Day_ID = 0,  Level = 3 _Started"), 1);
    EXPECT_EQ(logged("LevelComplete_Event: Day_ID = 2,  Level = 5_Completed"), 1);
    EXPECT_EQ(logged("LevelFail_Event: Day_ID = 40,  Level = 12_Failed"), 1);
}

TEST_F(Mediator, UnresolvedDependenciesDropEveryEventAndStartAnotherCheck) {
    host::LocalAnalytics::Options o = analytics.options();
    o.status = host::DependencyStatus::unavailable_update_required;
    analytics.set_options(o);
    Ads_Mediator& m = make();
    run_until(0.6);
    EXPECT_EQ(logged("Could not resolve all analytics dependencies: unavailable_update_required"),
              1);
    // The start step asked for the first check and each dropped event asks for another, which
    // makes three. Those two are asked at 0.6 s and answered by 1.2 s, with the same failure.
    m.Show_InHouse_Ad_OnClick_Event();
    m.Show_InHouse_Ad_OnClick_Event();
    EXPECT_EQ(analytics.checks_asked(), 3u);
    run_until(1.2);
    EXPECT_FALSE(m.Analytics_ReadyTo_Use.load());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(logged("Could not resolve all analytics dependencies: unavailable_update_required"),
              3);
}

TEST_F(Mediator, AnAnswerAfterTheMediatorIsGoneIsHarmless) {
    Ads_Mediator& m = make();
    rt.step(0.02);  // the start step's check is under way
    rt.destroy(m.object());
    run_until(1.0);
    EXPECT_EQ(analytics.checks_answered(), 1u);
    // The answer still runs to its log line after the mediator has gone, so the callback must not
    // depend on the mediator being alive.
    EXPECT_EQ(logged("Analytics is ready to use"), 1);
}

TEST_F(Mediator, TheReviewPromptComesAtLevelsFiveAndFifteenEveryTimeAndCountsTheAnswers) {
    Ads_Mediator& m = make();
    StaticVariables::Is_Level_Complete(rt) = true;
    for (const auto& [level, shown] : {std::pair{5, true}, {6, false}, {15, true}, {0, false}}) {
        StaticVariables::Level_ID(rt) = level;
        m.Send_Review_Request();
        EXPECT_EQ(up(m.Review_Panel), shown) << level;
        EXPECT_EQ(up(m.Canvas_Prompts), shown) << level;
        // This answer hides the panel and the canvas, so each round starts with both down and a
        // prompt left from level 5 cannot pass for one at level 6.
        m.RateUS_NewAskMeAgain();
    }
    // The log line gives the completion flag and comes with every request, whether or not the
    // prompt is shown: four levels, four lines.
    EXPECT_EQ(logged("Send_Review_Request  >>>>>> True"), 4);
    StaticVariables::Is_Level_Complete(rt) = false;
    StaticVariables::Level_ID(rt) = 5;
    m.Send_Review_Request();
    EXPECT_FALSE(up(m.Review_Panel));
    EXPECT_EQ(logged("Send_Review_Request  >>>>>> False"), 1);

    // The value 41 only has to differ from the result: asking again later stores 5 whatever was
    // there. Rating now adds one to the stored value, so 5 becomes 6 below, and at the largest int
    // it stays put instead of overflowing.
    rt.store().set_int("DontShowMeAgain", 41);
    m.RateUS_NewAskMeAgain();
    EXPECT_EQ(rt.store().get_int("DontShowMeAgain"), 5);
    StaticVariables::Is_Level_Complete(rt) = true;
    m.Send_Review_Request();
    EXPECT_TRUE(up(m.Review_Panel));  // the stored answer is not consulted
    m.RateUS_RateUsNow();
    EXPECT_EQ(rt.store().get_int("DontShowMeAgain"), 6);
    EXPECT_FALSE(up(m.Review_Panel));
    EXPECT_FALSE(up(m.Canvas_Prompts));
    rt.store().set_int("DontShowMeAgain", std::numeric_limits<int>::max());
    m.RateUS_RateUsNow();
    EXPECT_EQ(rt.store().get_int("DontShowMeAgain"), std::numeric_limits<int>::max());
}

TEST_F(Mediator, TheStorePagesUseTheConfiguredHost) {
    Ads_Mediator& m = make();
    platform.app.package_id = "com.example.chores";
    m.RateUs();
    m.MoreAppps();
    rt.set_setting("store_web_host", "");
    m.RateUs();
    // The third call, made after the setting changed, adds a log line and no address. The slash
    // that ends the configured host is not doubled in the pages' addresses.
    EXPECT_THAT(
        platform.app.opened_urls,
        ElementsAre("http://store.example.org/store/apps/details?id=com.example.chores",
                    "https://store.example.org/store/apps/developer?id=Brambleforge&gl=us"));
    EXPECT_EQ(logged("store_web_host is not set: the store page cannot be opened"), 1);
}

TEST_F(Mediator, TheCrossPromotionShowsAtEverySixthLevelUnlessTheCaseIsDone) {
    // A catalogue without a feed: each show is asked for ("ShowHouseAd") and answers that
    // nothing is loaded; each hide loads again ("LoadHouseAd").
    host::Object& holder = rt.create_object("HouseAdServerData");
    auto& catalogue = holder.add_component<HouseAdServerData>();
    catalogue.Disabel_Inhouse_Ads = true;
    Ads_Mediator& m = make([&](Ads_Mediator& a) { a._HouseAdServerData = &catalogue; });
    StaticVariables::Is_Level_Complete(rt) = true;
    // 17 is not a multiple of six and 18 is. The call logs its entry line before it looks at the
    // level, so that line is there at 17 although nothing is asked for.
    StaticVariables::Level_ID(rt) = 17;
    m.Show_In_House_Ads_At();
    EXPECT_EQ(logged("ShowHouseAd"), 0);
    EXPECT_EQ(logged("Show_In_House_Ads_At,  Level = Complete >>>> "), 1);
    EXPECT_EQ(logged("Show_In_House_Ads : >>>> True"), 0);
    StaticVariables::Level_ID(rt) = 18;
    m.Show_In_House_Ads_At();
    EXPECT_EQ(logged("ShowHouseAd"), 1);
    EXPECT_EQ(logged(" _HouseAdServerData.ShowHouseAd(); True"), 1);
    EXPECT_EQ(logged("Show_In_House_Ads(true)"), 1);
    StaticVariables::IsCaseCompleted(rt) = true;
    m.Show_In_House_Ads_At();
    EXPECT_EQ(logged("ShowHouseAd"), 1);
    // Earlier steps have already logged loads, so the hide is judged by the difference and not by
    // a total.
    const int loads = logged("LoadHouseAd");
    m.Show_In_House_Ads(false);
    EXPECT_EQ(logged("LoadHouseAd"), loads + 1);
    EXPECT_EQ(logged("Show_In_House_Ads : >>>> False"), 1);
}

TEST_F(Mediator, WithoutACatalogueTheCrossPromotionOnlyLogs) {
    Ads_Mediator& m = make();
    m.Show_In_House_Ads(true);
    EXPECT_EQ(logged("Show_In_House_Ads : >>>> True"), 1);
    EXPECT_EQ(logged(" _HouseAdServerData.ShowHouseAd(); True"), 0);
}

TEST_F(Mediator, TheBannerViewIsOnlyLoadedOnceOneExists) {
    Ads_Mediator& m = make();
    // The call does not create a view: with bannerView empty it ends without a load.
    m.ShowBannerAd();
    EXPECT_EQ(ads.record().banner_loads, 0);
    EXPECT_FALSE(m.bannerView);
}

TEST_F(Mediator, TheCompanionsSayWhatTheyDo) {
    Ads_Mediator& m = make();
    m.FinishCall_BackInvoke();
    Reviews::ReviewRequest(rt);
    EXPECT_EQ(logged("FinishCall_BackInvoke"), 1);
    EXPECT_EQ(logged("not ios device"), 1);
}

// The readiness answer comes on the SDK's thread while the main thread reads the flag: the tsan
// preset runs this test to show that the atomic flag needs no lock.
TEST_F(Mediator, AnalyticsReadinessIsSeenOnTheMainThreadWhileTheSdksThreadAnswers) {
    Ads_Mediator& m = make();
    // The check is started directly and no frame runs, so the start step adds none. Moving the
    // SDK's own time to 10 s passes the 0.5 s delay and lets its thread answer.
    m.InitializeAnalytics();
    analytics.advance_to(10);
    // The loop ends when the other thread's store becomes visible here. It has no time limit, so
    // an answer that never came would hang the test.
    while (!m.Analytics_ReadyTo_Use.load(std::memory_order_acquire))
        std::this_thread::yield();
    EXPECT_TRUE(m.Analytics_ReadyTo_Use.load());
}

}  // namespace
