#include "app/game_runtime.hpp"

#include "core/game_types.hpp"
#include "host/store/sqlite_store.hpp"

namespace app {

std::unique_ptr<host::Runtime> make_game_runtime(const host::Platform& platform) {
    auto rt = std::make_unique<host::Runtime>(platform);
    register_game_types(rt->types());
    // Pictures downloaded later are cached beside the player's progress.
    rt->set_persistent_data_path(host::default_store_path().parent_path().string());
    return rt;
}

bool open_scene(host::BuildList& list, host::Runtime& rt, const std::string& build_list, int scene,
                std::ostream& err) {
    std::vector<host::Problem> problems;
    if (!list.load(build_list, rt, problems)) {
        for (const auto& p : problems)
            err << p.text() << "\n";
        return false;
    }
    rt.set_scene_source(&list);
    const std::size_t before = rt.log().lines().size();
    if (!rt.load_scene_now(scene)) {
        // What the runtime said about it, each line naming the build list.
        const auto& lines = rt.log().lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            err << build_list << ": " << lines[i].text << "\n";
        return false;
    }
    return true;
}

}  // namespace app
