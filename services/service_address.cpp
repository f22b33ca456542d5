/*
 * Builds addresses from a configured host and opens store pages. An empty string means there is no
 * address, so callers test for it; catalogue_address also logs that case.
 */
#include "services/service_address.hpp"

#include "host/platform/app_services.hpp"
#include "host/quote.hpp"

namespace services {

std::string service_address(const host::Runtime& rt, std::string_view key, std::string_view scheme,
                            std::string_view path) {
    std::string host = rt.setting(key);
    if (const auto at = host.find("://"); at != std::string::npos) host.erase(0, at + 3);
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    if (host.empty()) return {};
    return std::string(scheme) + "://" + host + std::string(path);
}

std::string catalogue_address(host::Runtime& rt, std::string_view path) {
    std::string url = service_address(rt, "catalogue_host", "https", path);
    if (url.empty())
        rt.log().error(
            "ERROR: catalogue_host is not set: the cross-promotion feed cannot be fetched");
    return url;
}

bool open_store_app_page(host::Runtime& rt, std::string_view who, const std::string& id) {
    // The id is joined to the address unescaped, so this check has to come first.
    if (!host::valid_package_identifier(id)) {
        rt.log().error(std::string(who) + ": the store page of " + host::quoted(id) +
                       " is not opened: not a package identifier");
        return false;
    }
    rt.app().open_url("market://details?id=" + id);
    return true;
}

}  // namespace services
