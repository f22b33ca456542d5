#pragma once
// Addresses on the servers the configuration names: the store's web pages ("store_web_host") and
// the cross-promotion catalogue ("catalogue_host"); and the store app's page of a promoted app.
#include <string>
#include <string_view>

#include "host/host.hpp"

namespace services {

/// scheme "://" host path, the host read from the configuration key (a scheme written there is
/// replaced, trailing "/" dropped; a port is kept); empty when the key is not set.
[[nodiscard]] std::string service_address(const host::Runtime& rt, std::string_view key,
                                          std::string_view scheme, std::string_view path);

/// The https address of path on the cross-promotion catalogue server ("catalogue_host"); empty,
/// with the error logged, when the key is not set.
[[nodiscard]] std::string catalogue_address(host::Runtime& rt, std::string_view path);

/// Opens the store app's page of the app `id` (a catalogue entry's, which comes from the
/// network): only a package identifier reaches the store app; any other id is not opened, and the
/// error names `who`. True when the page was opened.
bool open_store_app_page(host::Runtime& rt, std::string_view who, const std::string& id);

}  // namespace services
