#include "services/HouseAdServerData.hpp"

#include <exception>

#include "core/saturating.hpp"
#include "host/platform/app_services.hpp"
#include "host/quote.hpp"
#include "services/Ads_Mediator.hpp"
#include "services/ShowHouseAdAnimation.hpp"
#include "services/WebRequests.hpp"
#include "services/promo_feed.hpp"
#include "services/service_address.hpp"

namespace {

void show(const host::Ref<host::Object>& o, bool on) {
    if (host::Object* obj = o.get()) obj->set_active(on);
}

host::Object* first_child(const host::Ref<host::Object>& o) {
    host::Object* obj = o.get();
    return obj && !obj->children().empty() ? obj->children().front().get() : nullptr;
}

/// The picture of a whole texture (its pivot at the centre, as every sprite's is): the built-in
/// sprite of that name, else one made for it among the runtime's assets, named after the
/// texture (or its address, for a texture without a name) and sized to it.
host::Sprite* picture_of(host::Runtime& rt, const host::Texture& texture, const std::string& url) {
    const std::string& name = texture.name.empty() ? url : texture.name;
    if (host::Sprite* s = rt.assets().sprite(name)) {
        s->width = texture.width();
        s->height = texture.height();
        return s;
    }
    return &rt.assets().add_sprite({name, "", texture.width(), texture.height()});
}

}  // namespace

void HouseAdServerData::on_start() {
    if (Disabel_Inhouse_Ads) return;
    host::Runtime& rt = runtime();
    rt.log().info("start downloading");
    currentAd = rt.store().get_int(counter_key, 0);
    const std::string url = services::catalogue_address(rt, feed_path);
    if (url.empty()) return;
    // The answer may come after this component is gone (its host lives on the scene's root).
    const host::Ref<HouseAdServerData> self = this;
    WebRequests::Get(
        rt, url,
        [self](const std::string& error) {
            if (HouseAdServerData* me = self.get()) me->runtime().log().error("ERROR: " + error);
        },
        [self](const std::string& body) {
            if (HouseAdServerData* me = self.get()) me->Processjson(body);
        });
}

void HouseAdServerData::on_destroy() {
    stop_all_routines();
}

void HouseAdServerData::Processjson(const std::string& data) {
    host::Log& log = runtime().log();
    const bool whole = promo_feed::read(
        log, "HouseAdServerData", data, {"id", "name", "image_url", "value", "desc"},
        [&](std::vector<std::string>& v) {
            // The id is a settings-store key and part of the store address: anything but a
            // package identifier could overwrite the player's progress or reach the store app.
            if (!host::valid_package_identifier(v[0])) {
                log.error("HouseAdServerData: the feed's entry " + host::quoted(v[1]) +
                          " is skipped: its id " + host::quoted(v[0]) +
                          " is not a package identifier");
                return;
            }
            adData.push_back({std::move(v[0]), std::move(v[1]), std::move(v[2]), std::move(v[3]),
                              std::move(v[4])});
        });
    if (whole) LoadHouseAd();
}

int HouseAdServerData::CheckAnyAvailableAds() const {
    for (std::size_t i = 0; i < adData.size(); ++i)
        if (adData[i].value == "1") return static_cast<int>(i);
    return -1;
}

void HouseAdServerData::store_counter() {
    runtime().store().set_int(counter_key, currentAd);
}

void HouseAdServerData::LoadHouseAd() {
    host::Log& log = runtime().log();
    const int n = static_cast<int>(adData.size());
    log.info("LoadHouseAd");
    const auto enabled = [&] {
        return currentAd >= 0 && currentAd < n &&
               adData[static_cast<std::size_t>(currentAd)].value == "1";
    };
    if (!enabled()) {
        currentAd = CheckAnyAvailableAds();
        if (currentAd == -1) {
            log.info("No Ads available Error Code -1");
            currentAd = 0;
            store_counter();
            return;
        }
        store_counter();
        log.info("LoadHouseAd");  // the step begins again, and now passes
    }
    log.info("load start");
    for (int examined = 0; examined < n; ++examined) {
        if (!CheckAppInstall(adData[static_cast<std::size_t>(currentAd)].id)) {
            log.info("start downloading 1");
            DownloadImages(currentAd);
            return;
        }
        currentAd = (currentAd + 1) % n;
    }
    // Every app is installed: currentAd is back where it began; the next load starts after it.
    currentAd = (currentAd + 1) % n;
    store_counter();
}

bool HouseAdServerData::CheckAppInstall(const std::string& bundleId) {
    bool installed = false;
    try {
        installed = runtime().app().is_app_installed(bundleId);
    } catch (...) {
        installed = false;  // a check that fails counts as not installed
    }
    runtime().log().info(installed ? "install" : " no install");
    return installed;
}

void HouseAdServerData::DownloadImages(int countId) {
    runtime().log().info("start downloading");
    RequestDownloadImageService(adData[static_cast<std::size_t>(countId)]);
}

void HouseAdServerData::RequestDownloadImageService(const AdDateFromServer& obj) {
    image_requested_ = true;
    const host::Ref<HouseAdServerData> self = this;
    try {
        WebRequests::GetTexture(
            runtime(), obj.image_url,
            [](const std::string&) {
                // Nothing is loaded; the next LoadHouseAd tries the same entry again.
            },
            [self, obj](std::shared_ptr<host::Texture> texture) {
                HouseAdServerData* me = self.get();
                if (!me || !texture) return;
                host::Sprite* picture = picture_of(me->runtime(), *texture, obj.image_url);
                me->ad = Ad{obj.id, obj.name, obj.value, obj.desc, picture, std::move(texture)};
                me->isLoaded = true;
                if (host::Image* image = me->AdImage.get()) image->sprite = picture;
            },
            true);
    } catch (const std::exception& e) {
        runtime().log().error("HouseAdServerData: the picture request for " +
                              host::quoted(obj.image_url) + " did not start: " + e.what());
    } catch (...) {
        runtime().log().error("HouseAdServerData: the picture request for " +
                              host::quoted(obj.image_url) + " did not start");
    }
}

bool HouseAdServerData::ShowHouseAd() {
    host::Runtime& rt = runtime();
    rt.log().info("ShowHouseAd");
    const int n = static_cast<int>(adData.size());
    if (!isLoaded || !ad || currentAd < 0 || currentAd >= n) {
        LoadHouseAd();
        return false;
    }
    rt.log().info("isLoaded in House Ad");
    if (host::Image* image = AdImage.get()) image->sprite = ad->image;
    store_counter();
    const std::string& key = adData[static_cast<std::size_t>(currentAd)].id;
    rt.store().set_int(key, saturating_add(rt.store().get_int(key, 0), 1));
    show(panel, true);
    if (host::Object* content = first_child(panel)) content->set_active(true);
    if (auto* animation = object().get_component<ShowHouseAdAnimation>())
        animation->OnOpenBtnClick();
    currentAd = (currentAd + 1) % n;
    store_counter();
    isLoaded = false;
    if (Ads_Mediator* m = Ads_Mediator::Ads_Mediator_instance(runtime()).get())
        m->Show_InHouse_Ad_ShowPoint_Event();
    return true;
}

void HouseAdServerData::ClickADBtn() {
    // Entries join the catalogue only with a package identifier; one set from code is checked
    // as well before it reaches the store app.
    if (ad) services::open_store_app_page(runtime(), "HouseAdServerData", ad->id);
    if (Ads_Mediator* m = Ads_Mediator::Ads_Mediator_instance(runtime()).get())
        m->Show_InHouse_Ad_OnClick_Event();
    DisableAd();
}

void HouseAdServerData::DisableAd() {
    if (host::Object* content = first_child(panel)) content->set_active(false);
    show(panel, false);
    LoadHouseAd();
}

void HouseAdServerData::StopImageDownload() {
    if (!image_requested_) return;
    WebRequests::StopAllRequests(runtime());
    stop_all_routines();
}

void HouseAdServerData::describe(host::TypeBuilder<HouseAdServerData>& t) {
    using H = HouseAdServerData;
    t.field("AdImage", &H::AdImage)
        .field("panel", &H::panel)
        .field("Disabel_Inhouse_Ads", &H::Disabel_Inhouse_Ads);
    t.op("ShowHouseAd", &H::ShowHouseAdFromControl)
        .op("DisableAd", &H::DisableAd)
        .op("ClickADBtn", &H::ClickADBtn)
        .op("LoadHouseAd", &H::LoadHouseAd)
        .op("Processjson", &H::Processjson)
        .op("StopImageDownload", &H::StopImageDownload);
    // Which entry of the feed would show next (-1: none), for a scenario to ask.
    t.scenario_op("CheckAnyAvailableAds", &H::CheckAnyAvailableAds);
}
