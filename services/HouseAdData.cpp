/*
 * Downloads a feed once at the start step and appends its entries to adData, which the other
 * methods read. The front entry alone drives the panel: its value_android can switch the panel on,
 * and its id_android is what a tap opens.
 */
#include "services/HouseAdData.hpp"

#include <charconv>
#include <utility>

#include "services/http_fetch.hpp"
#include "services/promo_feed.hpp"
#include "services/service_address.hpp"

namespace {

/// The whole text read as a decimal integer (an optional "-", then digits), or none.
std::optional<long long> decimal(const std::string& s) {
    long long v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end-pointer test rejects trailing text: "1" gives 1 and "01" also gives 1, but "1x" and
    // "1.0" give none.
    if (s.empty() || r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

void HouseAdData::on_start() {
    const std::string url = services::catalogue_address(runtime(), feed_path);
    // Without an address no request starts, so adData stays empty and a tap does nothing.
    if (url.empty()) return;
    // A routine of this component: the fetch ends with it, and its answer never outlives it.
    start_routine(services::fetch(runtime(), url, [this](const host::HttpResponse& r) {
        if (!r.ok()) {
            runtime().log().error("ERROR: " + r.error);
            return;
        }
        runtime().log().info(r.body);
        Processjson(r.body);
    }));
}

void HouseAdData::Processjson(const std::string& data) {
    const bool whole = promo_feed::read(
        runtime().log(), "HouseAdData", data,
        {"id_ios", "id_android", "name", "image_url", "value_ios", "value_android", "desc"},
        [&](std::vector<std::string>& v) {
            // The feed lists id_ios first but AdData begins with id_android, hence v[1] before
            // v[0]; keep both orders in step.
            adData.push_back({std::move(v[1]), std::move(v[0]), std::move(v[2]), std::move(v[3]),
                              std::move(v[4]), std::move(v[5]), std::move(v[6])});
        });
    if (!whole || adData.empty()) return;
    // An unreadable number compares unequal to 1, leaving the panel as it was; nothing here hides
    // it.
    if (decimal(adData.front().value_android) == 1) {
        if (host::Object* p = panel.get()) p->set_active(true);
    }
}

void HouseAdData::ClickADBtn() {
    if (!adData.empty())
        services::open_store_app_page(runtime(), "HouseAdData", adData.front().id_android);
}

std::optional<AdData> HouseAdData::GetAdData(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= adData.size()) return std::nullopt;
    // Returns a copy, which stays valid if adData grows later.
    return adData[static_cast<std::size_t>(id)];
}

void HouseAdData::describe(host::TypeBuilder<HouseAdData>& t) {
    using H = HouseAdData;
    t.field("panel", &H::panel);
    t.op("Processjson", &H::Processjson)
        .op("ClickADBtn", &H::ClickADBtn)
        .op("ShowHouseAd", &H::ShowHouseAd);
}
