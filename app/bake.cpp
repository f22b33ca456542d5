#include "app/bake.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "app/game_runtime.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/files/data_folder.hpp"
#include "host/level/build_list.hpp"
#include "host/nav/nav_mesh_file.hpp"
#include "host/nav/recast_navigation.hpp"
#include "host/platform/headless_platform.hpp"

namespace app {

int bake_nav_meshes(const std::string& build_list, std::ostream& out, std::ostream& err) {
    const std::string folder = host::baked_nav_mesh_folder(build_list);
    // Built here from the scenes as a run loads them, never taken from the files being replaced.
    host::NavMeshCache cache;
    host::RecastNavigation navigation(&cache);
    host::HeadlessPlatform headless;
    host::Platform slots = headless.platform();
    slots.navigation = &navigation;
    // The build list outlives the runtime, which holds its templates while it tears down.
    host::BuildList list;
    auto rt = make_game_runtime(slots);
    if (!open_scene(list, *rt, build_list, 0, err)) return 1;
    const host::DataFolder files(folder);
    std::set<std::string> written;
    int failures = 0;
    for (int scene = 0; scene < list.scene_count(); ++scene) {
        // The first scene's lines are all of its own: open_scene loaded it.
        const std::size_t before = scene > 0 ? rt->log().lines().size() : 0;
        if (scene > 0 && !rt->load_scene_now(scene)) {
            err << build_list << ": scene " << scene << " could not be opened\n";
            ++failures;
            continue;
        }
        // A mesh that could not be built is said so on the log, as in a run.
        const auto& lines = rt->log().lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].text.starts_with("navigation mesh: ")) {
                err << build_list << ": scene " << scene << " (" << list.scene_name(scene)
                    << "): " << lines[i].text << "\n";
                ++failures;
            }
        const auto& mesh = navigation.shared_mesh();
        if (!mesh) continue;
        const host::NavMeshInput input = host::gather_nav_mesh_input(*rt);
        const std::vector<std::uint8_t> bytes = host::nav_input_bytes(input);
        const std::string name =
            host::nav_mesh_file_name(host::nav_hash(bytes.data(), bytes.size()));
        if (written.insert(name).second) {
            std::string error;
            if (!files.write_all(name, host::nav_mesh_file_bytes(bytes, *mesh), error)) {
                err << build_list << ": scene " << scene << ": " << error << "\n";
                ++failures;
                continue;
            }
        }
        out << "scene " << scene << " (" << list.scene_name(scene) << "): " << mesh->polygons
            << " polygons, " << folder << "/" << name << "\n";
    }
    // What no scene baked this time belongs to colliders or settings changed since.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".navmesh" || written.count(name)) continue;
        std::string error;
        if (files.remove(name, error)) {
            out << "removed " << folder << "/" << name << " (no scene has its input any more)\n";
        } else {
            err << error << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

}  // namespace app
