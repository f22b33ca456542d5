#pragma once
// The executable's configuration: text settings by key (the app store's web host, this app's
// package identifier, later the ad units), read from config.json beside the build list.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/runtime.hpp"

namespace app {

/// One setting: its key and its text.
struct Setting {
    std::string key;
    std::string text;
};

/// The settings of a {"key": "text", ...} object, in its order, "//" comment keys left out. Each
/// problem goes to problems as "key: message" (the key escaped where it needs it), or as the
/// message alone when settings is not such an object.
std::vector<Setting> read_settings(const nlohmann::json& settings,
                                   std::vector<std::string>& problems);

/// Every setting onto the runtime, in order: a later one of a key wins.
void apply_settings(const std::vector<Setting>& settings, host::Runtime& rt);

/// The config.json beside the build list, whether there is one or not.
[[nodiscard]] std::string config_file_beside(const std::string& build_list);

/// The file a setting names (a certificate authority's, say): a relative path is taken from the
/// folder of the configuration beside the build list, so the settings move with their files.
[[nodiscard]] std::string setting_file_path(const std::string& build_list,
                                            const std::string& value);

/// Reads config.json in the build list's folder when there is one and applies its settings.
/// False with errors when it exists but cannot be read or is not such an object.
bool load_config_beside(const std::string& build_list, host::Runtime& rt,
                        std::vector<std::string>& errors);

}  // namespace app
