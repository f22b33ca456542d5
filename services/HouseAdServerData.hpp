#pragma once
// The cross-promotion catalogue behind the house-ad panel, which advertises the maker's other apps.
// At its start step it downloads the catalogue's feed, then picks the next entry of a rotation kept
// in the settings store ("houseAdCounter"), skips apps already installed and loads the entry's
// picture through the picture cache. ShowHouseAd shows it in the panel, counts the display under
// the entry's id, advances the rotation and reports the display to the mediator's analytics; a tap
// (ClickADBtn) opens the app's page in the store app. It sits on the panel controller's object
// (ShowHouseAdAnimation); the ad mediator holds it and calls ShowHouseAd and DisableAd.
//
// A feed entry's id becomes a settings-store key and part of a store address, so only entries
// whose id is a package identifier ("com.example.game") join the catalogue.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/components/widgets.hpp"
#include "host/host.hpp"
#include "host/image/texture.hpp"

/// One catalogue entry as the feed gives it.
struct AdDateFromServer {
    std::string id;  // package identifier of the promoted app
    std::string name;
    std::string image_url;
    std::string value;  // "1": enabled as a starting point of the rotation
    std::string desc;
};

/// The entry loaded for display, with its picture.
struct Ad {
    std::string id;
    std::string name;
    std::string value;
    std::string desc;
    /// The picture made from the downloaded texture, a sprite of the runtime's assets.
    host::Sprite* image = nullptr;
    /// Keeps the pixels while this entry is the loaded one; the previous entry's go with it.
    std::shared_ptr<host::Texture> texture;
};

class HouseAdServerData : public host::Component {
public:
    /// The settings-store key of the rotation index.
    static constexpr const char* counter_key = "houseAdCounter";
    /// Where the feed is on the catalogue server (configuration "catalogue_host").
    static constexpr const char* feed_path = "/Hearthwick/hearthwickAndroidCrossPromotion.json";

    // ---- designer fields ----
    host::Ref<host::Image> AdImage;
    /// The panel; its first child holds the content that ShowHouseAdAnimation animates.
    host::Ref<host::Object> panel;
    bool Disabel_Inhouse_Ads = false;

    // ---- run-time state ----
    std::vector<AdDateFromServer> adData;
    std::optional<Ad> ad;
    int currentAd = 0;
    bool isLoaded = false;

    void on_start() override;
    void on_destroy() override;

    /// Shows the loaded entry and answers true; with none loaded, starts a load and answers false.
    bool ShowHouseAd();
    void DisableAd();
    void ClickADBtn();
    void LoadHouseAd();
    bool CheckAppInstall(const std::string& bundleId);
    [[nodiscard]] int CheckAnyAvailableAds() const;
    void Processjson(const std::string& data);
    void RequestDownloadImageService(const AdDateFromServer& obj);
    void StopImageDownload();

    static void describe(host::TypeBuilder<HouseAdServerData>& t);

private:
    void DownloadImages(int countId);
    /// ShowHouseAd for a control or a scenario, which have no use for the answer.
    void ShowHouseAdFromControl() { (void)ShowHouseAd(); }
    void store_counter();

    bool image_requested_ = false;
};
