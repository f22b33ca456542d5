/*
 * Builds an ordered list of candidate folders and searches it for a file, noting each folder that
 * lacked it.
 */
#include "app/data_paths.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

DataPlaces DataPlaces::of_this_program() {
    DataPlaces p;
    if (const char* env = std::getenv("CHORES_DATA")) p.env = env;
    std::error_code ec;
    p.exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty path is not absolute, so data_folders then skips the walk up from the executable.
    if (ec) p.exe.clear();
    p.built_in = CHORES_DATA_DIR;
    return p;
}

std::vector<fs::path> data_folders(const DataPlaces& places) {
    std::vector<fs::path> out;
    auto add = [&](const fs::path& folder) {
        // Normalising lets two spellings of a folder match; the earlier place is kept.
        const fs::path f = folder.lexically_normal();
        if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    };
    if (!places.env.empty()) add(places.env);
    if (places.exe.is_absolute()) {
        for (fs::path dir = places.exe.parent_path();; dir = dir.parent_path()) {
            add(dir / "data");
            // The root is its own parent. Testing after the add means "/data" is tried too:
            // /opt/bin/chores gives /opt/bin/data, /opt/data, /data.
            if (dir == dir.parent_path()) break;
        }
    }
    if (!places.built_in.empty()) add(places.built_in);
    return out;
}

std::optional<fs::path> find_data_file(std::string_view name, const DataPlaces& places,
                                       std::string& looked) {
    looked = places.env.empty() ? "$CHORES_DATA (not set)" : "";
    for (const fs::path& folder : data_folders(places)) {
        std::error_code ec;
        const fs::path file = folder / name;
        if (fs::is_regular_file(file, ec)) return file;
        // Normalised as data_folders does it, or the two would not match.
        const bool from_env =
            !places.env.empty() && folder == fs::path(places.env).lexically_normal();
        if (!looked.empty()) looked += ", ";
        looked += (from_env ? "$CHORES_DATA=" : "") + folder.string();
    }
    return std::nullopt;
}

}  // namespace app
