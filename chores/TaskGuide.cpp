#include "chores/TaskGuide.hpp"

#include <algorithm>

#include "chores/SubTaskHandler.hpp"
#include "host/packages/collect_control.hpp"
#include "host/packages/floor_ring.hpp"
#include "host/packages/target_marker.hpp"

namespace {

/// The chore level a sub-task belongs to: the parent of its SubTasks object.
host::Object& level_of(host::Object& sub_task) {
    host::Object* list = sub_task.parent();
    if (!list) return sub_task;
    return list->parent() ? *list->parent() : *list;
}

}  // namespace

bool TaskGuide::live(const Tracked& t) const {
    const SubTaskHandler* s = t.sub_task.get();
    return s && s->object().active_in_world();
}

void TaskGuide::find_levels() {
    std::vector<SubTaskHandler*> all;
    for (const auto& root : runtime().roots())
        root->get_components_in_children(all, true);
    for (SubTaskHandler* s : all) {
        host::Object& level = level_of(s->object());
        if (std::none_of(known_levels_.begin(), known_levels_.end(),
                         [&](const host::Ref<host::Object>& l) { return l.get() == &level; }))
            known_levels_.emplace_back(&level);
    }
}

void TaskGuide::scan() {
    frames_since_scan_ = 0;
    // The finished chore's rings go out with it.
    for (const task_target::LevelIndex& level : levels_)
        for (const auto& ref : level.rings)
            if (auto* ring = dynamic_cast<host::FloorRing*>(ref.get())) ring->live = false;
    levels_.clear();
    tracked_.clear();
    // Only the levels being played are walked: looking through the whole scene while none is
    // (the result screens between chores) would cost a frame's worth every look.
    if (!levels_found_) {
        find_levels();
        levels_found_ = true;
    }
    std::vector<SubTaskHandler*> found;
    for (const auto& level : known_levels_)
        if (const host::Object* l = level.get(); l && l->active_in_world())
            l->get_components_in_children(found);
    if (found.empty()) return;
    for (SubTaskHandler* s : found) {
        host::Object& level = level_of(s->object());
        auto at =
            std::find_if(levels_.begin(), levels_.end(),
                         [&](const task_target::LevelIndex& l) { return l.level.get() == &level; });
        if (at == levels_.end()) {
            levels_.push_back(task_target::index_level(level));
            at = levels_.end() - 1;
        }
        tracked_.push_back(
            {host::Ref<SubTaskHandler>(s), static_cast<std::size_t>(at - levels_.begin()), {}});
    }
    for (const auto& root : runtime().roots())
        task_target::collect_openings(*root, levels_);
    const std::vector<const SubTaskHandler*> asked(found.begin(), found.end());
    std::vector<std::vector<task_target::Reporter>> reporters;
    for (const auto& root : runtime().roots())
        task_target::collect_reporters(*root, asked, reporters);
    for (std::size_t i = 0; i < tracked_.size(); ++i)
        tracked_[i].reporters = std::move(reporters[i]);
    // The chore's own order: its sub-tasks are numbered by position when the level starts.
    std::stable_sort(tracked_.begin(), tracked_.end(), [](const Tracked& a, const Tracked& b) {
        if (a.level != b.level) return a.level < b.level;
        return a.sub_task->_SubTask_ID < b.sub_task->_SubTask_ID;
    });
}

void TaskGuide::light_rings() {
    for (const task_target::LevelIndex& level : levels_)
        for (const auto& ref : level.rings)
            if (auto* ring = dynamic_cast<host::FloorRing*>(ref.get()))
                ring->live =
                    std::find(targets_.begin(), targets_.end(), &ring->object()) != targets_.end();
}

void TaskGuide::on_tick() {
    std::erase_if(tracked_, [&](const Tracked& t) { return !live(t); });
    if (tracked_.empty() && (frames_since_scan_ < 0 || ++frames_since_scan_ >= rescan_frames))
        scan();
    // The player's hands and the marker are looked up again only once gone: a lookup walks the
    // object's components, which each frame would cost more than the rest of the guide.
    const host::Object* p = player.get();
    if (p && (!hands_ || &hands_->object() != p))
        hands_ = host::Ref<host::CollectControl>(p->get_component<host::CollectControl>());
    if (!marker_)
        marker_ = host::Ref<host::TargetMarker>(object().get_component<host::TargetMarker>());
    const host::CollectControl* hands = p ? hands_.get() : nullptr;
    // Every sub-task left has its target, for the rings; the first that leads anywhere is the
    // marker's, even when the player is already there (it then marks nothing rather than jump to
    // the next sub-task while this one is being finished).
    targets_.clear();
    current_ = nullptr;
    host::Object* marked = nullptr;
    for (const Tracked& t : tracked_) {
        if (!live(t)) continue;
        task_target::Aim aim;
        for (const task_target::Reporter& r : t.reporters)
            if ((aim = task_target::aim_of(r, levels_[t.level], hands)).leads()) break;
        if (!aim.leads()) continue;
        if (!current_) {
            current_ = t.sub_task;
            marked = aim.target;
        }
        if (aim.target) targets_.push_back(aim.target);
    }
    if (host::TargetMarker* marker = marker_.get())
        marker->target = host::Ref<host::Object>(marked);
    light_rings();
}

void TaskGuide::describe(host::TypeBuilder<TaskGuide>& t) {
    t.field("player", &TaskGuide::player);
    t.field("rescan_frames", &TaskGuide::rescan_frames);
}
