#pragma once
// The game's one long-lived component for everything that leaves the device: it starts the ad
// and analytics SDKs, keeps one interstitial loading or loaded and shows it when the game asks,
// checks the network and raises the no-internet panel, sends the analytics events, raises the
// review prompt, opens the store's pages, and tells the cross-promotion catalogue to show or hide
// its panel. It lives on an object kept across scene loads; the game controller reaches it
// through its runtime's Ads_Mediator_instance and skips each call while no live mediator exists.
//
// The ad SDK's handlers run in the frame's sdk step, on the main thread. The analytics SDK's
// readiness answer may come on another thread: it writes only the atomic readiness flag (with
// release order, read with acquire) and a log line.
#include <atomic>
#include <memory>
#include <string>

#include "host/host.hpp"
#include "host/platform/ad_sdk.hpp"
#include "services/HouseAdServerData.hpp"

class Ads_Mediator : public host::Component {
public:
    // What the game knows of its mediator, once per runtime (two games in a process each have
    // their own): the registered mediator, whether Instance has settled on one, and whether a new
    // mediator keeps itself across loads and registers on creation.
    [[nodiscard]] static host::Ref<Ads_Mediator>& Ads_Mediator_instance(host::Runtime& rt) {
        return rt.slot<Shared>().Ads_Mediator_instance;
    }
    [[nodiscard]] static bool& instantiated(host::Runtime& rt) {
        return rt.slot<Shared>().instantiated;
    }
    [[nodiscard]] static bool& IsPersistent(host::Runtime& rt) {
        return rt.slot<Shared>().IsPersistent;
    }

    /// The live mediator: the registered one, else one found in the world, else a copy of the
    /// built-in template "Ads_Mediator", else a bare one on a new object of that name.
    static Ads_Mediator* Instance(host::Runtime& rt);

    // ---- designer fields ----
    host::Ref<host::Object> Canvas_Prompts;
    host::Ref<host::Object> No_Internet_Panel;
    host::Ref<host::Object> Review_Panel;
    /// The cross-promotion catalogue, told to show or hide its panel; left empty, the panel steps
    /// only log.
    host::Ref<HouseAdServerData> _HouseAdServerData;
    bool ShowTestAds = true;
    /// Empty: the configuration's "ad_unit_interstitial" and "ad_unit_banner".
    std::string adUnitId_Interstitial_Android;
    std::string adUnitId_Banner_Android;
    bool IgnoreInternetConnectivityOnce = true;

private:
    // Shared with the readiness checks under way, which may answer after the mediator is gone.
    std::shared_ptr<std::atomic<bool>> readiness_ = std::make_shared<std::atomic<bool>>(false);

public:
    // ---- run-time state ----
    std::string Ad_Id_Interstitial;
    std::string Ad_Id_Banner;
    std::shared_ptr<host::Interstitial> interstitial;
    std::shared_ptr<host::BannerView> bannerView;
    /// Written true, once, by a readiness answer on the analytics SDK's thread.
    std::atomic<bool>& Analytics_ReadyTo_Use = *readiness_;
    bool destroying = false;

    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    // ---- analytics events ----
    virtual void LevelStart_Event(int Level_ID, int Day_ID);
    virtual void LevelComplete_Event(int Level_ID, int Day_ID);
    void LevelFail_Event(int Level_ID, int Day_ID);
    void Show_Interstitial_Ad_Event();
    void Show_InHouse_Ad_ShowPoint_Event();
    void Show_InHouse_Ad_ShowPoint_Event_Pause();
    void Show_InHouse_Ad_OnClick_Event();
    void Show_InHouse_Ad_OnClose_Event();
    void InitializeAnalytics();

    // ---- ads ----
    void Initialize_AdNetwork();
    void RequestInterstitial();
    virtual void Show_Interstitial();
    void ShowBannerAd();
    void HandleOn_Interstitial_AdLoaded();
    void HandleOn_Interstitial_AdFailedToLoad(const std::string& message);
    void HandleOn_Interstitial_AdOpened();
    void HandleOn_Interstitial_AdClosed();
    void HandleOn_Interstitial_AdLeavingApplication();

    // ---- connectivity ----
    bool Check_Internet_Connectivity();
    void Check_Internet_Button();

    // ---- cross-promotion, review prompt, store pages ----
    void Show_In_House_Ads_At();
    void Show_In_House_Ads(bool Is_Activate);
    void Send_Review_Request();
    void RateUS_RateUsNow();
    void RateUS_NewAskMeAgain();
    void RateUs();
    void MoreAppps();
    void FinishCall_BackInvoke();

    static void describe(host::TypeBuilder<Ads_Mediator>& t);

private:
    struct Shared {
        host::Ref<Ads_Mediator> Ads_Mediator_instance;
        bool instantiated = false;
        bool IsPersistent = true;
    };

    void RequestBanner();
    /// Sends the event when analytics is ready (writing info first when not empty); otherwise
    /// drops it and starts another readiness check.
    void send_event(const std::string& name, const std::string& info = {});

    bool created_ = false;  // on_create ran and kept it
};

/// Marks the object that the analytics SDK is set up on; no fields, no operations.
class AnalyticsHandle : public host::Component {};

/// The review prompt of the other phone platform: this one only says so.
class Reviews : public host::Component {
public:
    static void ReviewRequest(host::Runtime& rt);
    /// The same, for a control that names it.
    void ReviewRequest();

    static void describe(host::TypeBuilder<Reviews>& t);
};
