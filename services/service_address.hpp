#pragma once
// Addresses on the servers the configuration names: the store's web pages ("store_web_host") and
// the cross-promotion catalogue ("catalogue_host").
#include <string>
#include <string_view>

#include "host/host.hpp"

namespace services {

/// scheme "://" host path, the host read from the configuration key (a scheme written there is
/// replaced, trailing "/" dropped; a port is kept); empty when the key is not set.
[[nodiscard]] std::string service_address(const host::Runtime& rt, std::string_view key,
                                          std::string_view scheme, std::string_view path);

}  // namespace services
