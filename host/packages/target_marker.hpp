#pragma once
// The way-finding marker: a bright diamond floating over what the player should go to next, seen
// through walls and the same size at any distance, and an arrow at the screen's edge pointing to
// it while it is out of sight. A designer puts one on an object to mark it; the chores' task guide
// keeps one pointed at the current sub-task's target. Drawing it changes nothing in the game.
#include "host/component.hpp"
#include "host/field_rules.hpp"
#include "host/math.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

class Runtime;

class TargetMarker : public Component {
public:
    /// What is marked; unset: the marker's own object when mark_self, else nothing.
    Ref<Object> target;
    /// Marks the marker's own object while no target is set. A guide's marker turns this off, so
    /// it shows nothing between sub-tasks.
    bool mark_self = true;
    /// Metres above the marked object's origin where the diamond floats.
    float height = 1.0f;
    /// The diamond's height in window pixels, whatever the distance.
    float pixel_size = 28;
    Color colour{1.0f, 0.82f, 0.1f, 1};
    /// Shows the arrow at the screen's edge while the marked object is off-screen or behind.
    bool edge_arrow = true;

    /// The object marked now, or null.
    [[nodiscard]] const Object* marked() const {
        if (const Object* t = target.get()) return t->active_in_world() ? t : nullptr;
        return mark_self ? &object() : nullptr;
    }

    static void describe(TypeBuilder<TargetMarker>& t) {
        t.field("target", &TargetMarker::target);
        t.field("mark_self", &TargetMarker::mark_self);
        t.field("height", &TargetMarker::height);
        t.field("pixel_size", &TargetMarker::pixel_size, &negative_problem);
        t.field("colour", &TargetMarker::colour);
        t.field("edge_arrow", &TargetMarker::edge_arrow);
    }
};

/// What the first enabled marker active in the world that has a target set points at: the current
/// sub-task's target for the house's guide (the map shows it too). Null when none does.
[[nodiscard]] const Object* current_target(const Runtime& rt);

}  // namespace host
