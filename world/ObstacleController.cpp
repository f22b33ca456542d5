/*
 * Each tick turns the flags into a velocity and a single object to move, then applies both in one
 * place at the end. Slides are worked out before spins, so a spin flag can replace the object a
 * slide chose and uses the direction the slide left in Toggle.
 */
#include "world/ObstacleController.hpp"

#include "world/movers.hpp"

void ObstacleController::on_create() {
    m_LastRealTime = static_cast<float>(runtime().clock().real_time());
}

void ObstacleController::on_tick() {
    if (!IsMovable || movers::popup_open(runtime())) return;
    const float dt = movers::time_step(runtime().clock(), ignoreTimescale, m_LastRealTime);
    bool handled = movers::slide(*this, Toggle, Max, reported_);
    const bool spins[] = {Rx, Ry, Rz};
    for (unsigned i = 0; i < 3; ++i) {
        if (!spins[i]) continue;
        const auto flag = static_cast<movers::Flag>(movers::Rx + i);
        host::Object* axis = movers::axis_for(*this, *movers::axes(*this)[i], flag, reported_);
        if (!axis) continue;
        Tranx = axis;
        // The sign carries the direction: Speed 90 gives -90 while Toggle is set.
        rotateDegreesPerSecond.value = movers::along(i, Toggle ? -Speed : Speed);
        handled = true;
    }
    // With no flag handled, whether none is set or the axis objects are missing, the old
    // velocities and object are dropped; otherwise the last motion would carry on.
    if (!handled) {
        moveUnitsPerSecond.value = {};
        rotateDegreesPerSecond.value = {};
        Tranx = nullptr;
    }
    if (host::Object* moved = Tranx.get()) {
        moved->transform().translate(moveUnitsPerSecond.value * dt, moveUnitsPerSecond.space);
        // Scaling by dt makes the rate independent of the frame rate: 90 degrees per second over
        // 0.02 s turns 1.8 degrees.
        moved->transform().rotate(rotateDegreesPerSecond.value * dt, rotateDegreesPerSecond.space);
    }
}

void ObstacleController::describe(host::TypeBuilder<ObstacleController>& t) {
    using O = ObstacleController;
    t.field("moveUnitsPerSecond", &O::moveUnitsPerSecond);
    t.field("rotateDegreesPerSecond", &O::rotateDegreesPerSecond);
    t.field("ignoreTimescale", &O::ignoreTimescale);
    t.field("X_Axis", &O::X_Axis).field("Y_Axis", &O::Y_Axis).field("Z_Axis", &O::Z_Axis);
    t.field("Tranx", &O::Tranx).field("IsMovable", &O::IsMovable);
    t.field("Mx", &O::Mx).field("My", &O::My).field("Mz", &O::Mz);
    t.field("Rx", &O::Rx).field("Ry", &O::Ry).field("Rz", &O::Rz);
    t.field("Toggle", &O::Toggle).field("Max", &O::Max).field("Speed", &O::Speed);
    t.object_rule(&movers::needs_axes<ObstacleController>);
}
