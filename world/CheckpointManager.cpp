/*
 * Keeps a course as an index into a list of objects, with only the object at that index active. A
 * player's touch enters through the trigger handler of a marker, which finds its manager once at
 * creation and calls it to advance the index; the marker then hides itself. Separately, a timed
 * routine switches the marker's target height and the tick eases the scale towards it, so the two
 * share only sizeTemp.
 */
#include "world/CheckpointManager.hpp"

#include <algorithm>
#include <string>

#include "core/field_rules.hpp"
#include "host/level/contact_rules.hpp"

namespace {

// Turns a missing or empty list into a message; a filled list, or a value that is not a list at
// all, takes the last return's other branch.
std::string no_checkpoints(const host::FieldValue* value) {
    if (!value) return "not set: a course needs at least one checkpoint";
    const auto* list = std::get_if<std::vector<host::FieldValue>>(&value->value);
    return list && list->empty() ? "empty: a course needs at least one checkpoint" : std::string();
}

std::string needs_checkpoints(const host::ObjectDef& object) {
    return field_rules::problem_of(object, typeid(CheckpointManager), "checkpoints",
                                   &no_checkpoints);
}

}  // namespace

void CheckpointManager::HideAll() {
    for (const host::Ref<host::Object>& c : checkpoints)
        if (host::Object* o = c.get()) o->set_active(false);
}

void CheckpointManager::on_create() {
    if (currentCheckpoint != 0) {
        runtime().log().info("CheckpointManager of " + object().path() + ": currentCheckpoint " +
                             std::to_string(currentCheckpoint) +
                             " at the start; the course starts at its first checkpoint");
        currentCheckpoint = 0;
    }
    HideAll();
    if (checkpoints.empty()) return;  // nothing to show (the check refuses such a course)
    if (host::Object* first = checkpoints.front().get()) first->set_active(true);
}

void CheckpointManager::NextCheckpoint() {
    const int count = static_cast<int>(checkpoints.size());
    // Past the end (or a course without checkpoints) nothing more happens.
    if (currentCheckpoint >= count) return;
    // The index is raised to at least -1 before the step, so -5 becomes 0 and the cast to size_t
    // below cannot wrap. With three checkpoints, touches take it 0, 1, 2, 3, and 3 ends the
    // course.
    currentCheckpoint = std::max(currentCheckpoint, -1) + 1;
    HideAll();
    if (currentCheckpoint < count) {
        if (host::Object* next = checkpoints[static_cast<std::size_t>(currentCheckpoint)].get())
            next->set_active(true);
        return;
    }
    // Reached only by the call that moves the index onto count, as later calls return at the
    // guard. Listeners already find complete() true.
    OnCourseComplete.fire();
}

bool CheckpointManager::complete() const {
    return !checkpoints.empty() && currentCheckpoint >= static_cast<int>(checkpoints.size());
}

void CheckpointManager::describe(host::TypeBuilder<CheckpointManager>& t) {
    t.field("currentCheckpoint", &CheckpointManager::currentCheckpoint);
    t.field("checkpoints", &CheckpointManager::checkpoints);
    t.field("OnCourseComplete", &CheckpointManager::OnCourseComplete);
    t.op("NextCheckpoint", &CheckpointManager::NextCheckpoint);
    t.object_rule(&needs_checkpoints);
}

void Checkpoint::on_create() {
    man = object().get_component_in_parent<CheckpointManager>();
    if (!man)
        runtime().log().error("Checkpoint " + object().path() +
                              ": no CheckpointManager on it or above it; touching it passes "
                              "nothing on");
    // Starting from the present height makes the first eases change nothing; a target of 0 would
    // shrink the marker until the routine picks one.
    sizeTemp = object().transform().local_scale().y;
    Ease();
}

void Checkpoint::on_enable() {
    // Hiding the checkpoint stops its pulse; showing it again starts it afresh.
    if (!runtime().routines().running(pulse_)) pulse_ = start_routine(ScaleChange());
}

// Waits before it flips, so with the defaults the height holds for 0.3 s, then heads for 4.0, then
// 0.3 s later for 1.4.
host::Routine Checkpoint::ScaleChange() {
    while (true) {
        co_await host::wait_seconds(delayTime);
        state = !state;
        sizeTemp = state ? maxSize : minSize;
    }
}

void Checkpoint::Ease() {
    host::Transform& tf = object().transform();
    host::Vec3 s = tf.local_scale();
    // The share of the remaining gap closed this frame: 0.02 s at speed 7 gives 0.14, so 1.4 moves
    // to 1.764 on the way to 4.0. The clamp makes a long frame land on the target instead of
    // overshooting it.
    const float t =
        std::clamp(static_cast<float>(runtime().clock().delta_time()) * speed, 0.0f, 1.0f);
    s.y += (sizeTemp - s.y) * t;
    tf.set_local_scale(s);
}

void Checkpoint::on_tick() {
    Ease();
}

void Checkpoint::on_trigger_enter(host::Collider& other) {
    if (other.object().tag() != CheckpointManager::player_tag) return;
    if (CheckpointManager* m = man.get()) m->NextCheckpoint();
    object().set_active(false);
}

void Checkpoint::describe(host::TypeBuilder<Checkpoint>& t) {
    t.field("maxSize", &Checkpoint::maxSize).field("minSize", &Checkpoint::minSize);
    t.field("delayTime", &Checkpoint::delayTime).field("speed", &Checkpoint::speed);
    t.compares_tag(CheckpointManager::player_tag);
    t.object_rule(&host::needs_trigger_collider);
}
