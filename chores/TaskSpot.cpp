/*
 * Filters trigger contacts through one test, notices, and passes those that succeed on as events.
 * No presence is remembered.
 */
#include "chores/TaskSpot.hpp"

#include "chores/spot_player.hpp"
#include "host/level/contact_rules.hpp"

void TaskSpot::on_trigger_enter(host::Collider& other) {
    if (notices(other)) OnPlayerEnter.fire();
}

void TaskSpot::on_trigger_exit(host::Collider& other) {
    if (notices(other)) OnPlayerExit.fire();
}

void TaskSpot::TaskCompleted() {
    OnTaskComplete.fire();
}

// Judged afresh at each crossing, so a tool picked up inside the volume gives an exit event
// without an enter event.
bool TaskSpot::notices(const host::Collider& other) const {
    return tool_.empty() ? spot_player::is_player(other) : spot_player::holds(other, tool_);
}

void TaskSpot::describe(host::TypeBuilder<TaskSpot>& t) {
    t.field("OnTaskComplete", &TaskSpot::OnTaskComplete);
    t.field("OnPlayerEnter", &TaskSpot::OnPlayerEnter);
    t.field("OnPlayerExit", &TaskSpot::OnPlayerExit);
    t.op("TaskCompleted", &TaskSpot::TaskCompleted);
    t.compares_tag(spot_player::player_tag);
    t.object_rule(&host::needs_trigger_collider);
}
