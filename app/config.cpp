#include "app/config.hpp"

#include <filesystem>

#include "host/level/level_parser.hpp"

namespace app {

void apply_settings(const nlohmann::json& settings, const std::string& where, host::Runtime& rt,
                    std::vector<std::string>& errors) {
    if (!settings.is_object()) {
        errors.push_back(where + ": expected {\"key\": \"text\", ...}");
        return;
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.key().rfind("//", 0) == 0) continue;
        if (!it->is_string()) {
            errors.push_back(where + ": " + it.key() + ": expected a text value");
            continue;
        }
        rt.set_setting(it.key(), it->get<std::string>());
    }
}

bool load_config_beside(const std::string& build_list, host::Runtime& rt,
                        std::vector<std::string>& errors) {
    const auto file = (std::filesystem::path(build_list).parent_path() / "config.json").string();
    if (!std::filesystem::exists(file)) return true;
    std::vector<host::Problem> problems;
    auto doc = host::read_json_file(file, problems);
    for (const auto& p : problems)
        errors.push_back(p.text());
    if (!doc) return false;
    const std::size_t before = errors.size();
    apply_settings(*doc, file, rt, errors);
    return errors.size() == before;
}

}  // namespace app
