#pragma once
// The house's way-finder: keeps the TargetMarker on its object pointed at what the player should
// go to next, and the floor rings of the chore's spots lit while one of the sub-tasks left leads
// there. The current sub-task is the first one left, in the chore's order, that leads somewhere
// (see chores/task_target.hpp for what each kind of reporter leads to). Nothing in the game reads
// what the guide writes but the drawing and the map, so it changes no chore's play.
#include <vector>

#include "chores/SubTaskHandler.hpp"
#include "chores/task_target.hpp"
#include "host/host.hpp"
#include "host/packages/collect_control.hpp"
#include "host/packages/target_marker.hpp"

class TaskGuide : public host::Component {
public:
    /// The player, with its CollectControl: what it holds decides between a thing and its place.
    host::Ref<host::Object> player;
    /// Logic frames between two looks for the next chore's sub-tasks while none is being played.
    int rescan_frames = 10;

    void on_tick() override;

    /// The sub-task the marker now follows, or null.
    [[nodiscard]] const SubTaskHandler* current_sub_task() const { return current_.get(); }

    static void describe(host::TypeBuilder<TaskGuide>& t);

private:
    struct Tracked {
        host::Ref<SubTaskHandler> sub_task;
        std::size_t level;  // in levels_
        std::vector<task_target::Reporter> reporters;
    };

    /// Every chore level of the scene, played or not: the parents of the sub-task lists.
    void find_levels();
    void scan();
    [[nodiscard]] bool live(const Tracked& t) const;
    void light_rings();

    std::vector<host::Ref<host::Object>> known_levels_;
    bool levels_found_ = false;
    std::vector<task_target::LevelIndex> levels_;
    std::vector<Tracked> tracked_;
    /// This frame's target of each sub-task left that has one, in order.
    std::vector<host::Object*> targets_;
    host::Ref<SubTaskHandler> current_;
    host::Ref<host::CollectControl> hands_;
    host::Ref<host::TargetMarker> marker_;
    int frames_since_scan_ = -1;  // a first look on the first frame
};
