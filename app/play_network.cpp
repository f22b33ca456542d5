#include "app/play_network.hpp"

#include <vector>

#include "app/config.hpp"
#include "app/quote.hpp"
#include "host/net/ca_bundle.hpp"
#include "services/service_address.hpp"

namespace app {

std::optional<host::CurlHttpSettings> PlayNetwork::settings_from(const host::Runtime& rt,
                                                                 const std::string& file,
                                                                 std::ostream& err) {
    std::vector<std::string> problems;
    host::CurlHttpSettings settings = host::http_settings_from(rt, problems);
    if (const std::string ca = rt.setting("catalogue_ca_file"); !ca.empty()) {
        std::string why;
        if (!host::add_ca_file(settings, setting_file_path(file, ca), why))
            problems.push_back("catalogue_ca_file: " + why);
    }
    for (const std::string& p : problems)
        err << name_shown(file) << ": settings: " << p << "\n";
    if (!problems.empty()) return std::nullopt;
    return settings;
}

bool PlayNetwork::connect(const host::Runtime& rt, const std::string& file, std::ostream& err) {
    auto settings = settings_from(rt, file, err);
    if (!settings) return false;
    curl_ = std::make_unique<host::CurlHttpClient>(std::move(*settings));
    deferred_.connect(*curl_);

    // Without a server to try, or one whose address does not read, the probe stays unstarted and
    // the network counts as there: the catalogue's own request says what is wrong with it.
    host::ReachabilityProbe::Options target;
    const std::string url = services::service_address(rt, "catalogue_host", "https", "/");
    if (url.empty() || !host::probe_target(url, target)) return true;
    std::string why;
    if (!probe_.start(target, why))
        err << name_shown(file) << ": the network's reachability is not probed: " << why << "\n";
    return true;
}

}  // namespace app
