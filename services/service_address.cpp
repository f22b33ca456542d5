#include "services/service_address.hpp"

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

}  // namespace services
