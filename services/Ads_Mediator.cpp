/*
 * Runs the game's ads, analytics events, connectivity prompt, in-house promotion and review prompt
 * through a single mediator. Instance finds or builds that mediator, while on_create destroys a
 * later duplicate and on_destroy clears the shared slot so that it can be resolved again. On start
 * the ad unit ids are chosen first, then the connection is checked, and only then are analytics,
 * the ad network and the first interstitial started. From there an interstitial goes round a
 * cycle: it loads, is shown, and on closing is dropped and replaced by a new request. Where the
 * platform has no ad or analytics SDK, the calls to it are skipped.
 */
#include "services/Ads_Mediator.hpp"

#include "core/GameManager.hpp"
#include "core/StaticVariables.hpp"
#include "core/saturating.hpp"
#include "host/platform/analytics_sdk.hpp"
#include "host/template.hpp"
#include "services/service_address.hpp"

namespace {

// A reference that is unset or whose object is gone is passed over, so callers need not check the
// panels they name.
void show(const host::Ref<host::Object>& o, bool on) {
    if (host::Object* obj = o.get()) obj->set_active(on);
}

// "Day_ID = 2,  Level = 5": the level events' names start so.
std::string day_and_level(int Level_ID, int Day_ID) {
    // The level is the first parameter but comes second in the text. The result becomes part of an
    // analytics event name, so its spacing and comma count too.
    return "Day_ID = " + std::to_string(Day_ID) + ",  Level = " + std::to_string(Level_ID);
}

// The store's page at path over scheme, the host taken from "store_web_host"; empty, with an
// error line, when the configuration has no host.
std::string store_address(host::Runtime& rt, std::string_view scheme, const std::string& path) {
    std::string url = services::service_address(rt, "store_web_host", scheme, path);
    if (url.empty()) rt.log().error("store_web_host is not set: the store page cannot be opened");
    return url;
}

}  // namespace

// ---- creation, persistence and the start step ----

Ads_Mediator* Ads_Mediator::Instance(host::Runtime& rt) {
    // The answer is kept in the runtime's slot, so each runtime has its own. While instantiated is
    // set the stored reference is returned without a search; on_destroy clears the flag when that
    // mediator goes.
    Shared& shared = rt.slot<Shared>();
    host::Ref<Ads_Mediator>& Ads_Mediator_instance = shared.Ads_Mediator_instance;
    bool& instantiated = shared.instantiated;
    if (instantiated) return Ads_Mediator_instance.get();
    const auto live = rt.find_all<Ads_Mediator>();
    // The slot is emptied before the search, so a reference left by on_create does not decide the
    // result: the first live mediator that is not being destroyed does.
    Ads_Mediator_instance = nullptr;
    for (Ads_Mediator* m : live)
        if (!m->destroying) {
            Ads_Mediator_instance = m;
            break;
        }
    if (Ads_Mediator_instance) {
        instantiated = true;
        return Ads_Mediator_instance.get();
    }
    // With none in the world one is made, first from the built-in template and, if that yields no
    // mediator, as a bare object. The bare one has no panels or catalogue assigned, which show and
    // Show_In_House_Ads tolerate.
    Ads_Mediator* made = nullptr;
    if (const host::Template* t = rt.resource("Ads_Mediator")) {
        if (host::Object* copy = rt.instantiate(*t)) {
            made = copy->get_component_in_children<Ads_Mediator>(true);
            // A copy without a mediator is of no use: it does not stay in the world.
            if (!made) rt.destroy(*copy);
        }
    }
    if (!made) {
        rt.log().info("Ads_Mediator could not be loaded from the built-in resources");
        made = &rt.create_object("Ads_Mediator").add_component<Ads_Mediator>();
    }
    // A mediator that is not persistent does not register itself on creation.
    if (made && !made->destroying && !Ads_Mediator_instance) Ads_Mediator_instance = made;
    // Returning before instantiated is set means that the next call searches and builds again
    // instead of handing out null for good.
    if (!Ads_Mediator_instance) {
        rt.log().error("Problem during the creation of Ads_Mediator_instance");
        return nullptr;
    }
    instantiated = true;
    return Ads_Mediator_instance.get();
}

void Ads_Mediator::on_create() {
    // Another mediator that was created before this one and stays: this one is the duplicate
    // (a reloaded first scene brings its mediator again). Only mediators that came first count,
    // so of two created together the first stays.
    for (Ads_Mediator* other : runtime().find_all<Ads_Mediator>())
        if (other != this && other->created_ && !other->destroying) {
            runtime().log().info("Destroying Ads_Mediator_instance, already exists...");
            // The flag is set before the destroy call because Instance, on_start and the duplicate
            // check of other mediators all read it to pass over this one.
            destroying = true;
            runtime().destroy(object());
            return;
        }
    // Reached only by a mediator that stays, so a duplicate never counts as an earlier one when
    // the next mediator is created.
    created_ = true;
    // Registering here does not set instantiated: the first Instance call still makes its search
    // and sets the flag itself.
    if (IsPersistent(runtime())) {
        runtime().keep_across_loads(object());
        Ads_Mediator_instance(runtime()) = this;
    }
}

void Ads_Mediator::on_destroy() {
    Shared& shared = runtime().slot<Shared>();
    // A duplicate or an unregistered mediator going away must not clear the slot of the one in
    // use.
    if (shared.Ads_Mediator_instance.get() == this) {
        shared.Ads_Mediator_instance = nullptr;
        // Instance resolves again rather than hand out a mediator that is gone.
        shared.instantiated = false;
    }
}

void Ads_Mediator::on_start() {
    // A duplicate already marked in on_create must not start the SDKs or request an ad of its own.
    if (destroying) return;
    host::Runtime& rt = runtime();
    if (ShowTestAds) {
        rt.log().info("UsingTest IDs");
        Ad_Id_Interstitial = rt.setting("ad_unit_test_interstitial");
        Ad_Id_Banner = rt.setting("ad_unit_test_banner");
    } else {
        rt.log().info("UsingActual IDs");
        // An id typed into the component wins over the configuration; the setting is read only
        // when the field is empty. The test branch above ignores both fields.
        Ad_Id_Interstitial = adUnitId_Interstitial_Android.empty()
                                 ? rt.setting("ad_unit_interstitial")
                                 : adUnitId_Interstitial_Android;
        Ad_Id_Banner = adUnitId_Banner_Android.empty() ? rt.setting("ad_unit_banner")
                                                       : adUnitId_Banner_Android;
    }
    if (Ad_Id_Interstitial.empty())
        rt.log().error("the interstitial ad unit is not set in the configuration");
    // Offline, the start ends here with the prompt showing. Analytics is tried again by the next
    // event sent, but an interstitial needs a new RequestInterstitial call.
    if (!Check_Internet_Connectivity()) return;
    InitializeAnalytics();
    Initialize_AdNetwork();
    RequestInterstitial();
}

// ---- connectivity ----

bool Ads_Mediator::Check_Internet_Connectivity() {
    // Skips exactly one check: the call reports a connection without asking and leaves the panels
    // as they are, and the next call checks for real.
    if (IgnoreInternetConnectivityOnce) {
        IgnoreInternetConnectivityOnce = false;
        return true;
    }
    if (runtime().app().reachability() == host::Reachability::none) {
        runtime().log().error("Internet Not avalible");
        show(Canvas_Prompts, true);
        // Hidden first, so that the panel starts afresh even when it was up.
        show(No_Internet_Panel, false);
        show(No_Internet_Panel, true);
        return false;
    }
    // The canvas also carries the review prompt (see Send_Review_Request), so a successful check
    // hides it for both.
    show(No_Internet_Panel, false);
    show(Canvas_Prompts, false);
    runtime().log().error("Internet avalible");
    return true;
}

void Ads_Mediator::Check_Internet_Button() {
    (void)Check_Internet_Connectivity();
}

// ---- analytics ----

void Ads_Mediator::InitializeAnalytics() {
    host::AnalyticsSdk* sdk = runtime().platform().analytics;
    if (!sdk) return;
    // The answer may come on the SDK's thread: it touches only the shared flag and the log.
    sdk->check_and_fix_dependencies(
        [ready = readiness_, log = &runtime().log()](host::DependencyStatus status) {
            if (status == host::DependencyStatus::available) {
                log->info("Analytics is ready to use");
                ready->store(true, std::memory_order_release);
            } else {
                log->error("Could not resolve all analytics dependencies: " +
                           std::string(host::status_name(status)));
            }
        });
}

void Ads_Mediator::send_event(const std::string& name, const std::string& info) {
    // An event sent before analytics is ready is dropped, not queued: the call only asks for the
    // dependency check again, and later events go through once that has succeeded.
    if (!Analytics_ReadyTo_Use.load(std::memory_order_acquire)) {
        runtime().log().info("Analytics is not ready to use");
        InitializeAnalytics();
        return;
    }
    if (!info.empty()) runtime().log().info(info);
    if (host::AnalyticsSdk* sdk = runtime().platform().analytics) sdk->log_event(name);
}

void Ads_Mediator::LevelStart_Event(int Level_ID, int Day_ID) {
    // Level 5 of day 2 gives "Day_ID = 2,  Level = 5 _Started". The space before the suffix is
    // part of the name, and a changed spelling would be reported as a different event.
    const std::string name = day_and_level(Level_ID, Day_ID) + " _Started";
    send_event(name, "LevelStart_Event: " + name);
}

void Ads_Mediator::LevelComplete_Event(int Level_ID, int Day_ID) {
    // No space before the suffix here: level 5 of day 2 gives "Day_ID = 2,  Level = 5_Completed".
    const std::string name = day_and_level(Level_ID, Day_ID) + "_Completed";
    send_event(name, "LevelComplete_Event: " + name);
}

void Ads_Mediator::LevelFail_Event(int Level_ID, int Day_ID) {
    const std::string name = day_and_level(Level_ID, Day_ID) + "_Failed";
    send_event(name, "LevelFail_Event: " + name);
}

void Ads_Mediator::Show_Interstitial_Ad_Event() {
    send_event("Show_Interstitial_Ad_Event");
}
void Ads_Mediator::Show_InHouse_Ad_ShowPoint_Event() {
    send_event("Show_InHouse_Ad_ShowPoint_Event");
}
void Ads_Mediator::Show_InHouse_Ad_ShowPoint_Event_Pause() {
    send_event("Show_InHouse_Ad_ShowPoint_Event_Pause");
}
void Ads_Mediator::Show_InHouse_Ad_OnClick_Event() {
    send_event("Show_InHouse_Ad_OnClick_Event");
}
void Ads_Mediator::Show_InHouse_Ad_OnClose_Event() {
    send_event("Show_InHouse_Ad_OnClose_Event");
}

// ---- ads ----

void Ads_Mediator::Initialize_AdNetwork() {
    // The completion callback is empty, so nothing waits for the network: on_start goes straight
    // on to request the interstitial.
    if (host::AdSdk* ads = runtime().platform().ads) ads->initialize([] {});
    runtime().log().info("Ad network initialized");
}

void Ads_Mediator::RequestInterstitial() {
    runtime().log().info("Interstitial Initialized");
    host::AdSdk* ads = runtime().platform().ads;
    if (!ads) return;
    // Uses the id chosen in on_start, so a request made before that would not carry it.
    interstitial = ads->create_interstitial(Ad_Id_Interstitial);
    // Handlers run in the frame's sdk step, on the main thread; one for a mediator that is gone
    // does nothing.
    const host::Ref<Ads_Mediator> self = this;
    // Wraps a member function in a handler that looks the mediator up again at each call, which is
    // what lets it outlive the mediator.
    auto on = [self](void (Ads_Mediator::*fn)()) {
        return [self, fn] {
            if (Ads_Mediator* m = self.get()) (m->*fn)();
        };
    };
    interstitial->handlers.loaded = on(&Ads_Mediator::HandleOn_Interstitial_AdLoaded);
    interstitial->handlers.failed_to_load = [self](const std::string& message) {
        if (Ads_Mediator* m = self.get()) m->HandleOn_Interstitial_AdFailedToLoad(message);
    };
    interstitial->handlers.opening = on(&Ads_Mediator::HandleOn_Interstitial_AdOpened);
    interstitial->handlers.closed = on(&Ads_Mediator::HandleOn_Interstitial_AdClosed);
    interstitial->handlers.leaving_application =
        on(&Ads_Mediator::HandleOn_Interstitial_AdLeavingApplication);
    // Loading starts only after the handlers are in place, so no result can arrive before there is
    // something to receive it.
    interstitial->load(host::AdRequest{});
}

void Ads_Mediator::HandleOn_Interstitial_AdLoaded() {
    runtime().log().info("HandleAdLoaded event received");
    // Show_Interstitial does not read this flag; it asks the ad itself whether it is loaded.
    StaticVariables::Is_Interstitial_Avalible(runtime()) = true;
}

void Ads_Mediator::HandleOn_Interstitial_AdFailedToLoad(const std::string& message) {
    // No new request is made from here, so Show_Interstitial keeps reporting not ready until
    // another request loads.
    runtime().log().info("HandleFailedToReceiveAd event received with message: " + message);
}

void Ads_Mediator::HandleOn_Interstitial_AdOpened() {
    // The dance music stops while the ad is up and HandleOn_Interstitial_AdClosed starts it again;
    // without a GameManager both skip the music.
    if (GameManager* gm = GameManager::Instance(runtime()).get())
        gm->Stop_Audio(gm->audio.Dance_Music.get());
    runtime().log().info("HandleAdOpened event received");
}

void Ads_Mediator::HandleOn_Interstitial_AdClosed() {
    runtime().log().info("HandleAdClosed event received");
    if (GameManager* gm = GameManager::Instance(runtime()).get())
        gm->Play_Audio(gm->audio.Dance_Music.get());
    // The shown ad is let go before a new one is requested. If the connection check fails,
    // interstitial stays null, which Show_Interstitial treats as not ready.
    if (interstitial) interstitial->destroy();
    interstitial.reset();
    if (Check_Internet_Connectivity()) RequestInterstitial();
}

void Ads_Mediator::HandleOn_Interstitial_AdLeavingApplication() {
    runtime().log().info("HandleAdLeavingApplication event received");
}

void Ads_Mediator::Show_Interstitial() {
    runtime().log().info("Show_Interstitial");
    if (!interstitial || !interstitial->is_loaded()) {
        runtime().log().info("Interstitial Not Ready");
        return;
    }
    runtime().log().info("interstitial.IsLoaded");
    // The analytics event follows the show call, so attempts turned away above are not counted as
    // shown.
    interstitial->show();
    Show_Interstitial_Ad_Event();
}

void Ads_Mediator::RequestBanner() {
    // Only creates the banner at the top of the screen; its content is loaded by ShowBannerAd,
    // which does nothing until a banner exists.
    if (host::AdSdk* ads = runtime().platform().ads)
        bannerView = ads->create_banner(Ad_Id_Banner, host::AdSize::banner, host::AdPosition::top);
}

void Ads_Mediator::ShowBannerAd() {
    if (bannerView) bannerView->load(host::AdRequest{});
}

// ---- cross-promotion ----

void Ads_Mediator::Show_In_House_Ads_At() {
    runtime().log().info("Show_In_House_Ads_At,  Level = Complete >>>> ");
    const int L = StaticVariables::Level_ID(runtime());
    // All three conditions must hold: level 12 completed with the case still open shows the
    // promotion, while level 13, or level 12 with the case completed, does not.
    if (StaticVariables::Is_Level_Complete(runtime()) &&
        (L == 6 || L == 12 || L == 18 || L == 24) && !StaticVariables::IsCaseCompleted(runtime())) {
        Show_In_House_Ads(true);
        runtime().log().info("Show_In_House_Ads(true)");
    }
}

void Ads_Mediator::Show_In_House_Ads(bool Is_Activate) {
    runtime().log().info(std::string("Show_In_House_Ads : >>>> ") +
                         (Is_Activate ? "True" : "False"));
    HouseAdServerData* catalogue = _HouseAdServerData.get();
    if (!catalogue) return;
    if (!Is_Activate) {
        catalogue->DisableAd();
        return;
    }
    (void)catalogue->ShowHouseAd();
    runtime().log().info(" _HouseAdServerData.ShowHouseAd(); True");
}

// ---- review prompt and store pages ----

void Ads_Mediator::Send_Review_Request() {
    runtime().log().info(std::string("Send_Review_Request  >>>>>> ") +
                         (StaticVariables::Is_Level_Complete(runtime()) ? "True" : "False"));
    const int L = StaticVariables::Level_ID(runtime());
    // Only a completed level 5 or 15 brings up the prompt. The canvas is switched on along with
    // the panel, and both RateUS_ handlers switch the two off again.
    if (StaticVariables::Is_Level_Complete(runtime()) && (L == 5 || L == 15)) {
        show(Canvas_Prompts, true);
        show(Review_Panel, true);
    }
}

void Ads_Mediator::RateUS_RateUsNow() {
    // RateUs simply returns when there is no store address, so the prompt still closes and the
    // count below still goes up.
    RateUs();
    show(Review_Panel, false);
    show(Canvas_Prompts, false);
    host::SettingsStore& store = runtime().store();
    // Each acceptance adds one to the stored count, with a missing entry read as 0: nothing stored
    // becomes 1, and 2 becomes 3.
    const std::string& key = StaticVariables::RateUS_NewShow_Pref(runtime());
    // Saturates rather than wrap over at the largest int.
    store.set_int(key, saturating_add(store.get_int(key, 0), 1));
}

void Ads_Mediator::RateUS_NewAskMeAgain() {
    // Writes a fixed value to the same key that RateUS_RateUsNow counts on, replacing the count
    // whatever it was: a stored 2 becomes 5, and so does a stored 9.
    runtime().store().set_int(StaticVariables::RateUS_NewShow_Pref(runtime()), 5);
    show(Review_Panel, false);
    show(Canvas_Prompts, false);
}

void Ads_Mediator::RateUs() {
    const std::string url = store_address(
        runtime(), "http", "/store/apps/details?id=" + runtime().app().package_identifier());
    // An empty address has already been logged by store_address, so it is skipped here without
    // another message.
    if (!url.empty()) runtime().app().open_url(url);
}

void Ads_Mediator::MoreAppps() {
    const std::string url =
        store_address(runtime(), "https", "/store/apps/developer?id=Brambleforge&gl=us");
    if (!url.empty()) runtime().app().open_url(url);
}

void Ads_Mediator::FinishCall_BackInvoke() {
    runtime().log().info("FinishCall_BackInvoke");
}

void Reviews::ReviewRequest(host::Runtime& rt) {
    rt.log().info("not ios device");
}

void Reviews::ReviewRequest() {
    ReviewRequest(runtime());
}

// The strings are the names by which operations are found, so a C++ member can be renamed freely
// while its string stays, but changing a string breaks whatever refers to it.
void Ads_Mediator::describe(host::TypeBuilder<Ads_Mediator>& t) {
    using M = Ads_Mediator;
    t.field("Canvas_Prompts", &M::Canvas_Prompts)
        .field("No_Internet_Panel", &M::No_Internet_Panel)
        .field("Review_Panel", &M::Review_Panel)
        .field("_HouseAdServerData", &M::_HouseAdServerData)
        .field("ShowTestAds", &M::ShowTestAds)
        .field("adUnitId_Interstitial_Android", &M::adUnitId_Interstitial_Android)
        .field("adUnitId_Banner_Android", &M::adUnitId_Banner_Android)
        .field("IgnoreInternetConnectivityOnce", &M::IgnoreInternetConnectivityOnce);
    // The operations that screens' controls and animation events may name.
    t.op("Show_Interstitial", &M::Show_Interstitial)
        .op("Show_Interstitial_Ad_Event", &M::Show_Interstitial_Ad_Event)
        .op("Show_InHouse_Ad_ShowPoint_Event", &M::Show_InHouse_Ad_ShowPoint_Event)
        .op("Show_InHouse_Ad_ShowPoint_Event_Pause", &M::Show_InHouse_Ad_ShowPoint_Event_Pause)
        .op("Show_InHouse_Ad_OnClick_Event", &M::Show_InHouse_Ad_OnClick_Event)
        .op("Show_InHouse_Ad_OnClose_Event", &M::Show_InHouse_Ad_OnClose_Event)
        .op("Show_In_House_Ads_At", &M::Show_In_House_Ads_At)
        .op("Show_In_House_Ads", &M::Show_In_House_Ads)
        .op("Send_Review_Request", &M::Send_Review_Request)
        .op("RateUs", &M::RateUs)
        .op("MoreAppps", &M::MoreAppps)
        .op("RateUS_RateUsNow", &M::RateUS_RateUsNow)
        .op("RateUS_NewAskMeAgain", &M::RateUS_NewAskMeAgain)
        .op("Check_Internet_Button", &M::Check_Internet_Button)
        .op("ShowBannerAd", &M::ShowBannerAd)
        .op("FinishCall_BackInvoke", &M::FinishCall_BackInvoke)
        .op("InitializeAnalytics", &M::InitializeAnalytics)
        .op("Initialize_AdNetwork", &M::Initialize_AdNetwork)
        .op("RequestInterstitial", &M::RequestInterstitial);
    // The level events take the level and the day, which only a scenario hands over as two.
    t.scenario_op("LevelStart_Event", &M::LevelStart_Event)
        .scenario_op("LevelComplete_Event", &M::LevelComplete_Event)
        .scenario_op("LevelFail_Event", &M::LevelFail_Event)
        .scenario_op("Check_Internet_Connectivity", &M::Check_Internet_Connectivity);
}

void Reviews::describe(host::TypeBuilder<Reviews>& t) {
    // ReviewRequest is overloaded, so the cast is needed to pick the version without arguments;
    // the bare name would be ambiguous.
    t.op("ReviewRequest", static_cast<void (Reviews::*)()>(&Reviews::ReviewRequest));
}
