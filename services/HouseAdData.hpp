#pragma once
// The older, simpler cross-promotion loader: at its start step it downloads a feed of its own, and
// the feed's first entry decides whether the fixed panel shows ("value_android" 1) and which app a
// tap on the panel opens in the store app. It loads no pictures.
#include <optional>
#include <string>
#include <vector>

#include "host/host.hpp"

/// One entry of the older feed.
struct AdData {
    std::string id_android;  // the first entry's is the target of the panel's tap
    std::string id_ios;
    std::string name;
    std::string image_url;
    std::string value_ios;
    std::string value_android;  // an integer in text form: the first entry's 1 shows the panel
    std::string desc;
};

class HouseAdData : public host::Component {
public:
    /// Where the older feed is on the catalogue server (configuration "catalogue_host").
    static constexpr const char* feed_path = "/Kettleby/chapter_CrossPromotion_new.json";

    // ---- designer fields ----
    host::Ref<host::Object> panel;

    // ---- run-time state ----
    std::vector<AdData> adData;

    void on_start() override;

    void Processjson(const std::string& data);
    void ClickADBtn();
    /// Entry `id` of the catalogue, or none outside it.
    [[nodiscard]] std::optional<AdData> GetAdData(int id) const;
    /// No effect: this loader holds no loaded entry to show.
    void ShowHouseAd() {}

    static void describe(host::TypeBuilder<HouseAdData>& t);
};
