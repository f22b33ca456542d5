/*
 * Turns outside text into something a one-line message can hold, leaving plain names bare.
 */
#include "app/quote.hpp"

#include <algorithm>

#include "host/quote.hpp"

namespace app {

std::string quote(std::string_view text) {
    return host::quoted(text);
}

std::string name_shown(std::string_view name) {
    // An empty name is not plain, so it shows as a quoted string instead of vanishing.
    const bool plain = !name.empty() && name.size() <= host::kShownChars &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
                       });
    return plain ? std::string(name) : quote(name);
}

}  // namespace app
