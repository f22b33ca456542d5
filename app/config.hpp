#pragma once
// The executable's configuration: text settings by key (the app store's web host, this app's
// package identifier, later the ad units), read from config.json beside the build list.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/runtime.hpp"

namespace app {

/// Applies a {"key": "text", ...} object to the runtime: every key becomes a setting. Problems go
/// to errors with where.
void apply_settings(const nlohmann::json& settings, const std::string& where, host::Runtime& rt,
                    std::vector<std::string>& errors);

/// Reads config.json in the build list's folder when there is one. False with errors when it
/// exists but cannot be read or is not such an object.
bool load_config_beside(const std::string& build_list, host::Runtime& rt,
                        std::vector<std::string>& errors);

}  // namespace app
