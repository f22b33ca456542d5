#include "app/scenario.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "app/config.hpp"
#include "app/game_runtime.hpp"
#include "app/online_services.hpp"
#include "app/quote.hpp"
#include "app/state_dump.hpp"
#include "app/step_applier.hpp"
#include "app/transcript.hpp"
#include "app/walk.hpp"
#include "host/level/build_list.hpp"
#include "host/nav/recast_navigation.hpp"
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
    host::RecastNavigation navigation;  // the scene's walkable mesh, built as each scene loads
    slots.navigation = &navigation;
    if (!options.store_file.empty()) {
        store = std::make_unique<host::SqliteStore>(options.store_file, platform.log);
        slots.store = store.get();
    }
    // The ad network and the analytics SDK on this machine, set up from the configuration below.
    // The events' file lies beside a store file; without one they are kept in memory only.
    host::LocalAdSdk ads;
    slots.ads = &ads;
    host::LocalAnalytics analytics(
        {.file = options.store_file.empty()
                     ? std::string()
                     : (std::filesystem::path(options.store_file).parent_path() /
                        "analytics_events.jsonl")
                           .string()},
        &platform.log);
    slots.analytics = &analytics;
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
    std::vector<std::string> service_problems;
    configure_online_services(*rt, ads, analytics, platform.app, service_problems);
    for (const auto& p : service_problems)
        err << name_shown(s.file) << ": settings: " << p << "\n";
    if (!service_problems.empty()) return 1;
    for (const host::StoreEntry& e : s.store) {
        if (const int* i = std::get_if<int>(&e.value))
            rt->store().set_int(e.key, *i);
        else
            rt->store().set_float(e.key, std::get<float>(e.value));
    }
    rt->set_load_frames(s.load_frames);
    if (s.screen) platform.screen.set_size(s.screen->width, s.screen->height);
    if (!open_scene(list, *rt, s.build_list, s.scene, err)) return 1;
    Transcript transcript(*rt);
    std::size_t next = 0;
    // Held axes waiting to let go, by the time they do; a later step on the same axis replaces
    // the hold.
    struct Hold {
        double until;
        std::string axis;
        std::string held_for;
    };
    std::vector<Hold> holds;
    std::optional<Walk> walk;  // a walk_to on its way; the steps after it wait for it
    double delay = 0;          // how much later than written the steps apply: the walks' times
    // Frames run until the end time; a step applies between frames, once its time has come.
    const double eps = 1e-9;
    auto due = [&](double at) { return at <= rt->clock().real_time() + eps; };
    // The earliest held axis due by `by`, or holds.end().
    auto first_hold = [&](double by) {
        auto h = std::min_element(holds.begin(), holds.end(),
                                  [](const Hold& a, const Hold& b) { return a.until < b.until; });
        return h != holds.end() && h->until <= by + eps && due(h->until) ? h : holds.end();
    };
    auto fail = [&](const Step& st, const std::string& why) {
        // What led up to it stays on record.
        transcript.print(out);
        err << name_shown(s.file) << ": " << st.where << ": " << why << "\n";
        return 1;
    };
    while (true) {
        if (walk) {
            std::string why;
            switch (walk->steer(*rt, why)) {
                case Walk::State::walking:
                    break;
                case Walk::State::arrived:
                    transcript.arrived(walk->step());
                    delay += rt->clock().real_time() - walk->started();
                    walk.reset();
                    break;
                case Walk::State::failed:
                    return fail(s.steps[next - 1], why);
            }
        }
        while (true) {
            // Held axes let go at their times, during a walk too; the steps wait for the walk.
            const double step_at = !walk && next < s.steps.size()
                                       ? s.steps[next].at + delay
                                       : std::numeric_limits<double>::infinity();
            if (auto h = first_hold(step_at); h != holds.end()) {
                rt->input().set_axis(h->axis, 0);
                transcript.axis_released(h->axis, h->held_for);
                holds.erase(h);
                continue;
            }
            if (walk || next >= s.steps.size() || !due(step_at)) break;
            const Step& st = s.steps[next++];
            if (const auto* peek = std::get_if<steps::Peek>(&st.action)) {
                for (const std::string& path : peek->paths)
                    transcript.peek(peek_line(*rt, path, peek->pose));
                continue;
            }
            transcript.step(st.action);
            if (auto why = apply_step(st.action, *rt, platform)) return fail(st, *why);
            if (const auto* a = std::get_if<steps::Axis>(&st.action)) {
                std::erase_if(holds, [&](const Hold& h) { return h.axis == a->name; });
                if (a->hold_for)
                    holds.push_back(
                        {st.at + delay + a->hold_for->value, a->name, a->hold_for->text});
            }
            if (const auto* w = std::get_if<steps::WalkTo>(&st.action)) {
                walk.emplace(*w, rt->clock().real_time());
                std::string why;
                if (walk->steer(*rt, why) == Walk::State::arrived) {
                    transcript.arrived(*w);
                    walk.reset();
                }
            }
        }
        if (!walk && next >= s.steps.size() && holds.empty() &&
            rt->clock().real_time() + eps >= s.end + delay)
            break;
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
    nlohmann::ordered_json state = dump_state(*rt, platform);
    dump_online_services(state, ads, analytics);
    out << "# state\n"
        << state.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace app
