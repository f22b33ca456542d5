/*
 * Turns the runtime's text settings into options for the local ad SDK, the analytics and the list
 * of installed apps, and later writes what the two SDKs recorded into the dump. Each helper
 * returns a usable value whatever the text holds and appends any complaint to the shared problems
 * list, so one pass reports every bad setting instead of stopping at the first. The dump half only
 * reads, and leaves a key out when there is nothing to tell.
 */
#include "app/online_services.hpp"

#include <charconv>
#include <cmath>

#include "app/state_dump.hpp"
#include "host/quote.hpp"

namespace app {

namespace {

// The setting as seconds from 0 to an hour, or def when unset; a problem when it is not.
double seconds_setting(const host::Runtime& rt, std::string_view key, double def,
                       std::vector<std::string>& problems) {
    const std::string text = rt.setting(key);
    if (text.empty()) return def;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be the number: "1.5s" parses as 1.5 but stops at the s, so it is
    // refused. The isfinite test is needed because from_chars accepts "nan", which would pass both
    // range comparisons.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0 ||
        v > 3600) {
        problems.push_back(std::string(key) + ": expected seconds from 0 to 3600, found " +
                           host::quoted(text));
        return def;
    }
    return v;
}

// Only the exact lower-case words count: "True" or "1" is reported as a problem and reads as
// false.
bool flag_setting(const host::Runtime& rt, std::string_view key,
                  std::vector<std::string>& problems) {
    const std::string text = rt.setting(key, "false");
    if (text == "true") return true;
    if (text != "false")
        problems.push_back(std::string(key) + ": expected \"true\" or \"false\", found " +
                           host::quoted(text));
    return false;
}

}  // namespace

void configure_online_services(const host::Runtime& rt, host::LocalAdSdk& ads,
                               host::LocalAnalytics& analytics, host::HeadlessAppServices& app,
                               std::vector<std::string>& problems) {
    host::LocalAdSdk::Options a;
    a.load_delay = seconds_setting(rt, "ads_load_delay", a.load_delay, problems);
    a.fail_message = rt.setting("ads_fail_message");
    a.show_seconds = seconds_setting(rt, "ads_show_seconds", a.show_seconds, problems);
    a.leave_app = flag_setting(rt, "ads_leave_app", problems);
    ads.set_options(std::move(a));

    // Starts from the options already in force, so whatever is not set below stays as it was; the
    // ad options above start from a fresh Options instead.
    host::LocalAnalytics::Options n = analytics.options();
    n.ready_delay = seconds_setting(rt, "analytics_ready_delay", n.ready_delay, problems);
    const std::string status = rt.setting("analytics_status", "available");
    if (!host::status_from_name(status, n.status))
        problems.push_back(
            "analytics_status: expected \"available\" or an unavailable_... "
            "status, found " +
            host::quoted(status));
    analytics.set_options(std::move(n));

    // Collected apart from problems first, so that each message can be given its key.
    std::vector<std::string> found;
    app.installed_packages =
        host::parse_installed_packages(rt.setting("installed_packages"), found);
    for (const std::string& p : found)
        problems.push_back("installed_packages: " + p);
}

void dump_online_services(nlohmann::ordered_json& d, const host::LocalAdSdk& ads,
                          const host::LocalAnalytics& analytics) {
    const host::LocalAdSdk::Record& r = ads.record();
    if (r.initialized || !r.interstitials.empty() || r.banners > 0)
        d["ads"] = {{"initialized", r.initialized},
                    {"interstitials", r.interstitials},
                    {"loads", r.loads},
                    {"shown", r.shown},
                    {"banners", r.banners},
                    {"banner_loads", r.banner_loads}};
    // Either kind of use writes both keys, so analytics_events can be an empty array when checks
    // were asked but nothing was sent.
    if (analytics.checks_asked() > 0 || !analytics.sent().empty()) {
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (const host::LocalAnalytics::Sent& e : analytics.sent())
            events.push_back({{"time", rounded(e.time)}, {"name", e.name}});
        d["analytics_checks"] = {{"asked", analytics.checks_asked()},
                                 {"answered", analytics.checks_answered()}};
        d["analytics_events"] = std::move(events);
    }
}

}  // namespace app
