/*
 * Finds config.json in the build list's folder, turns it into pairs of key and text, and sets them
 * on the runtime. load_config_beside drives the other functions and applies the settings only when
 * read_settings found no problem, so one bad entry keeps the good ones from being set too.
 */
#include "app/config.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "app/quote.hpp"
#include "host/level/level_parser.hpp"

namespace app {

std::vector<Setting> read_settings(const nlohmann::json& settings,
                                   std::vector<std::string>& problems) {
    std::vector<Setting> out;
    if (!settings.is_object()) {
        problems.push_back("expected {\"key\": \"text\", ...}");
        return out;
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        // Skipped before the type check, so the value under a comment key may be of any kind.
        if (it.key().starts_with("//")) continue;
        if (!it->is_string())
            problems.push_back(name_shown(it.key()) + ": expected a text value");
        else
            out.push_back({it.key(), it->get<std::string>()});
    }
    return out;
}

void apply_settings(const std::vector<Setting>& settings, host::Runtime& rt) {
    for (const Setting& s : settings)
        rt.set_setting(s.key, s.text);
}

std::string config_file_beside(const std::string& build_list) {
    return (std::filesystem::path(build_list).parent_path() / "config.json").string();
}

std::string setting_file_path(const std::string& build_list, const std::string& value) {
    const std::filesystem::path p(value);
    // An empty value stays empty; joined to the folder it would turn into the folder's own path.
    if (value.empty() || p.is_absolute()) return value;
    // With build list "data/build.json", "../certs/ca.pem" gives "certs/ca.pem". The ".." is
    // resolved on the text alone, without following links on disk.
    return (std::filesystem::path(build_list).parent_path() / p).lexically_normal().string();
}

bool load_config_beside(const std::string& build_list, host::Runtime& rt,
                        std::vector<std::string>& errors) {
    const std::string file = config_file_beside(build_list);
    // Only a file that is not there at all is no configuration: anything else of that name (a
    // link that loops or leads nowhere, a folder, a FIFO) is read, and refused with its reason.
    struct stat st {};
    // lstat looks at a link itself; stat would report ENOENT for a link that leads nowhere.
    if (::lstat(file.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
    std::vector<host::Problem> problems;
    auto doc = host::read_json_file(file, problems);
    for (const auto& p : problems)
        errors.push_back(p.text());
    if (!doc) return false;
    std::vector<std::string> found;
    const std::vector<Setting> settings = read_settings(*doc, found);
    for (const std::string& p : found)
        errors.push_back(name_shown(file) + ": " + p);
    if (!found.empty()) return false;
    apply_settings(settings, rt);
    return true;
}

}  // namespace app
