/*
 * Opens one scene in a fresh runtime and reads the day plan held by its first GameManager, asking
 * the controller to build it when the scene brought none. Both public functions go through
 * with_plan, which runs their callback only once the day counts and the chore list are both
 * non-empty. The callback works on live objects, so whatever must survive has to be copied or
 * printed before with_plan returns and the runtime is torn down.
 */
#include "app/plan.hpp"

#include "app/game_runtime.hpp"
#include "core/GameManager.hpp"
#include "host/level/build_list.hpp"

namespace app {

namespace {

// Opens the scene and calls use with its controller, the plan ready, and whether the scene came
// with it prepared; 1 with the reason on err when there is no day plan to use.
template <typename Use>
int with_plan(const std::string& build_list, int scene, std::ostream& err, Use use) {
    // The build list outlives the runtime, which holds its templates while it tears down.
    host::BuildList list;
    auto rt = make_game_runtime();
    if (!open_scene(list, *rt, build_list, scene, err)) return 1;
    auto no_plan = [&](const char* why) {
        err << build_list << ": scene " << scene << " (" << list.scene_name(scene)
            << ") has no day plan: " << why << "\n";
        return 1;
    };
    std::vector<GameManager*> controllers = rt->find_all<GameManager>(true);
    if (controllers.empty()) return no_plan("it has no GameManager");
    GameManager& gm = *controllers.front();
    // One filled list is enough to count as prepared, so the controller's builder runs only when
    // both are empty and never over data the scene supplied.
    const bool prepared =
        !gm.plan.List_TaskToPerform_PerDay.empty() || !gm.plan.List_All_Payable_Tasks.empty();
    if (!prepared) gm.SetPerDaytaskCatagoriesData();
    if (gm.plan.List_TaskToPerform_PerDay.empty()) return no_plan("its GameManager plans no days");
    if (gm.plan.List_All_Payable_Tasks.empty()) return no_plan("its GameManager has no chores");
    return use(gm, list, prepared);
}

}  // namespace

std::optional<std::vector<int>> day_plan(const std::string& build_list, int scene,
                                         std::ostream& err) {
    std::optional<std::vector<int>> days;
    // The status can be dropped: on failure the callback never runs, so days stays nullopt and the
    // reason is already on err.
    with_plan(build_list, scene, err, [&](GameManager& gm, host::BuildList&, bool) {
        days = gm.plan.List_TaskToPerform_PerDay;
        return 0;
    });
    return days;
}

int print_plan(const std::string& build_list, int scene, std::ostream& out, std::ostream& err) {
    return with_plan(
        build_list, scene, err, [&](GameManager& gm, host::BuildList& list, bool prepared) {
            // A chore reads as its member's initial and its number within the member's chores.
            auto label = [&](const host::Ref<host::Object>& level) -> std::string {
                // A level with sibling index 2 under a parent named Kitchen reads K2; an empty
                // reference reads "-", and a level without a parent gets "?" for its letter.
                const host::Object* o = level.get();
                if (!o) return "-";
                const host::Object* category = o->parent();
                std::string member = category ? category->name().substr(0, 1) : "?";
                return member + std::to_string(o->sibling_index());
            };
            out << "plan of scene " << scene << " (" << list.scene_name(scene)
                << "): " << gm.plan.List_TaskToPerform_PerDay.size() << " days, "
                << gm.plan.List_All_Payable_Tasks.size() << " chores, "
                << (prepared ? "prepared with the scene" : "built by the controller") << "\n";
            out << "day  count  start  chores\n";
            // The chores form one flat list that the day counts cut into consecutive runs. Counts
            // of 3 and 2 give day 1 start 0 with entries 0 to 2, and day 2 start 3 with entries 3
            // and 4.
            std::size_t start = 0;
            for (std::size_t d = 0; d < gm.plan.List_TaskToPerform_PerDay.size(); ++d) {
                const int count = gm.plan.List_TaskToPerform_PerDay[d];
                char head[64];
                std::snprintf(head, sizeof head, "%3zu  %5d  %5zu  ", d + 1, count, start);
                out << head;
                for (int k = 0; k < count; ++k) {
                    const std::size_t i = start + static_cast<std::size_t>(k);
                    out << (k ? ", " : "")
                        << (i < gm.plan.List_All_Payable_Tasks.size()
                                ? label(gm.plan.List_All_Payable_Tasks[i])
                                : "(missing)");
                }
                out << "\n";
                // A negative count prints no chores, and must add nothing here either: cast to
                // size_t it would wrap and shift the later days.
                start += static_cast<std::size_t>(count > 0 ? count : 0);
            }
            return 0;
        });
}

}  // namespace app
