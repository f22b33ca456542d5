#pragma once
// The certificate authorities a client trusts when one more is added to the usual ones: a server
// of the player's own (a catalogue on the local network, with a certificate its own authority
// signed) is then trusted beside every public one, not instead of them.
#include <optional>
#include <string>

#include "host/net/curl_http_client.hpp"

namespace host {

/// The PEM text of `base` (a bundle file; empty: the one libcurl was built to trust, when there is
/// one) followed by that of `extra`. Nullopt, with why, when `extra` cannot be read or holds no
/// certificate, or when a `base` named cannot be read.
[[nodiscard]] std::optional<std::string> ca_bundle_with(const std::string& base,
                                                        const std::string& extra, std::string& why);

/// Adds the authority of the PEM file `extra` to those `settings` trust. With the system's own
/// (no ca_bundle_path) and a libcurl that also finds them in a folder of its own (Debian's
/// /etc/ssl/certs), the file takes the bundle's place: the system's stay trusted through the
/// folder, and a new connection loads one small file instead of parsing the whole bundle on the
/// game's thread (tens of milliseconds). Otherwise the texts are joined into settings.ca_pem
/// (ca_bundle_with). False, with why, as ca_bundle_with.
bool add_ca_file(CurlHttpSettings& settings, const std::string& extra, std::string& why);

}  // namespace host
