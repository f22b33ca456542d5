#include "app/scenario.hpp"

#include <memory>

#include "app/config.hpp"
#include "app/game_runtime.hpp"
#include "app/quote.hpp"
#include "app/state_dump.hpp"
#include "app/step_applier.hpp"
#include "app/transcript.hpp"
#include "host/level/build_list.hpp"
#include "host/physics/bullet_world.hpp"
#include "host/store/sqlite_store.hpp"

namespace app {

int run_scenario(const Scenario& s, std::ostream& out, std::ostream& err,
                 const RunOptions& options) {
    // Both outlive the runtime, which holds the build list's templates and writes to the store
    // until it has torn down.
    host::HeadlessPlatform platform;
    platform.log.set_echo(options.echo);
    std::unique_ptr<host::SqliteStore> store;
    host::BuildList list;
    host::Platform slots = platform.platform();
    host::BulletWorld physics;  // the runtime's physics world; outlives it like the rest
    slots.physics = &physics;
    if (!options.store_file.empty()) {
        store = std::make_unique<host::SqliteStore>(options.store_file, platform.log);
        slots.store = store.get();
    }
    auto rt = make_game_runtime(slots);
    // The configuration beside the build list, then the scenario's own settings over it.
    std::vector<std::string> config_errors;
    if (!load_config_beside(s.build_list, *rt, config_errors)) {
        for (const auto& e : config_errors)
            err << e << "\n";
        return 1;
    }
    apply_settings(s.settings, *rt);
    platform.app.package_id = rt->setting("package_id", platform.app.package_id);
    for (const host::StoreEntry& e : s.store) {
        if (const int* i = std::get_if<int>(&e.value))
            rt->store().set_int(e.key, *i);
        else
            rt->store().set_float(e.key, std::get<float>(e.value));
    }
    rt->set_load_frames(s.load_frames);
    if (!open_scene(list, *rt, s.build_list, s.scene, err)) return 1;
    Transcript transcript(*rt);
    std::size_t next = 0;
    // Frames run until the end time; a step applies between frames, once its time has come.
    const double eps = 1e-9;
    while (true) {
        while (next < s.steps.size() && s.steps[next].at <= rt->clock().real_time() + eps) {
            const Step& st = s.steps[next++];
            if (const auto* peek = std::get_if<steps::Peek>(&st.action)) {
                for (const std::string& path : peek->paths)
                    transcript.peek(peek_line(*rt, path));
                continue;
            }
            transcript.step(st.action);
            if (auto why = apply_step(st.action, *rt, platform)) {
                // What led up to it stays on record.
                transcript.print(out);
                err << name_shown(s.file) << ": " << st.where << ": " << *why << "\n";
                return 1;
            }
        }
        if (next >= s.steps.size() && rt->clock().real_time() + eps >= s.end) break;
        const std::uint64_t loads_before = rt->scene_loads();
        rt->step(s.frame_time);
        if (rt->quit_requested()) {
            // The game asked to quit: like the real app, the run ends with this frame.
            transcript.quit();
            break;
        }
        if (rt->scene_loads() != loads_before)
            transcript.scene_up(rt->active_scene(), list.scene_name(rt->active_scene()));
    }
    transcript.print(out);
    // Store keys come from a store file too: text that is not UTF-8 is shown replaced, not thrown.
    out << "# state\n"
        << dump_state(*rt, platform).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << "\n";
    return 0;
}

}  // namespace app
