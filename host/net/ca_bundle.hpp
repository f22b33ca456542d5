#pragma once
// The certificate authorities a client trusts when one more is added to the usual ones: a server
// of the player's own (a catalogue on the local network, with a certificate its own authority
// signed) is then trusted beside every public one, not instead of them.
#include <optional>
#include <string>

namespace host {

/// The PEM text of `base` (a bundle file; empty: the one libcurl was built to trust, when there is
/// one) followed by that of `extra`. Nullopt, with why, when `extra` cannot be read or holds no
/// certificate, or when a `base` named cannot be read.
[[nodiscard]] std::optional<std::string> ca_bundle_with(const std::string& base,
                                                        const std::string& extra, std::string& why);

}  // namespace host
