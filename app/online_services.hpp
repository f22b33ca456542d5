#pragma once
// The headless run's ad network and analytics SDK, set up from the configuration, and what the
// final-state dump shows of them.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ads/local_ad_sdk.hpp"
#include "host/analytics/local_analytics.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/runtime.hpp"

namespace app {

/// Reads the configuration's keys for the local SDKs and the installed apps into them:
///   ads_load_delay        seconds from a load to its answer ("1")
///   ads_fail_message      loads fail with this message; empty: they fill ("")
///   ads_show_seconds      a shown interstitial closes after this long ("5")
///   ads_leave_app         "true": the player taps a shown interstitial and leaves the app
///   analytics_ready_delay seconds from a readiness check to its answer ("0.5")
///   analytics_status      what every check answers ("available", "unavailable_missing", ...)
///   installed_packages    package identifiers of the apps installed, by commas or blanks
/// Each bad value is a problem "key: expected ..., found ...", and leaves the default.
void configure_online_services(const host::Runtime& rt, host::LocalAdSdk& ads,
                               host::LocalAnalytics& analytics, host::HeadlessAppServices& app,
                               std::vector<std::string>& problems);

/// "ads" and "analytics_events" for the dump, each only once the game used it.
void dump_online_services(nlohmann::ordered_json& d, const host::LocalAdSdk& ads,
                          const host::LocalAnalytics& analytics);

}  // namespace app
