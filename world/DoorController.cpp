/*
 * Each tick passes the slide flags to the shared mover helpers, then goes through the three turn
 * flags in x, y, z order. Only the y flag with State false gets as far as rotating an object; the
 * other combinations end at writing rotateDegreesPerSecond. The limit is tested against the
 * rotation read in the same tick, so no angle is stored between ticks.
 */
#include "world/DoorController.hpp"

#include "world/movers.hpp"

void DoorController::on_create() {
    m_LastRealTime = static_cast<float>(runtime().clock().real_time());
}

void DoorController::on_tick() {
    if (!IsMovable || movers::popup_open(runtime())) return;
    const float dt = movers::time_step(runtime().clock(), ignoreTimescale, m_LastRealTime);
    // The slide flags flip State at the limits but move nothing.
    movers::slide(*this, State, Max_Pos, reported_);
    const bool turns[] = {Rx, Ry, Rz};
    for (unsigned i = 0; i < 3; ++i) {
        if (!turns[i]) continue;
        // Needs the Rx, Ry and Rz flags to be consecutive, since i also picks the axis object and
        // the quaternion component.
        const auto flag = static_cast<movers::Flag>(movers::Rx + i);
        host::Object* axis = movers::axis_for(*this, *movers::axes(*this)[i], flag, reported_);
        if (!axis) continue;
        Tranx = axis;
        host::Transform& t = axis->transform();
        const float q = movers::component(t.local_rotation(), i);
        if (State) {
            if (q > -Max_Rot) rotateDegreesPerSecond.value = movers::along(i, -Speed);
            continue;
        }
        if (i != 1) {
            if (q < Max_Rot) rotateDegreesPerSecond.value = movers::along(i, Speed);
            continue;
        }
        // The opening turn, the one motion of a door.
        if (Max_Rot > 0) {
            // The component is the sine of half the angle: 0.38 at 45 degrees, 0.7071 at 90. The
            // test comes before the turn, so the door can pass its limit by up to one step, 1.8
            // degrees at Speed 90 and 0.02 s.
            if (q >= Max_Rot) continue;
            rotateDegreesPerSecond.value = {0, Speed, 0};
        } else {
            // A limit of 0 or less is read as an Euler angle in [0, 360) and turns the other way:
            // below 0 it is never reached.
            if (!(t.local_rotation().euler_angles().y > Max_Rot)) continue;
            rotateDegreesPerSecond.value = {0, -Speed, 0};
        }
        t.rotate(rotateDegreesPerSecond.value * dt, rotateDegreesPerSecond.space);
    }
}

void DoorController::describe(host::TypeBuilder<DoorController>& t) {
    using D = DoorController;
    t.field("moveUnitsPerSecond", &D::moveUnitsPerSecond);
    t.field("rotateDegreesPerSecond", &D::rotateDegreesPerSecond);
    t.field("ignoreTimescale", &D::ignoreTimescale);
    t.field("X_Axis", &D::X_Axis).field("Y_Axis", &D::Y_Axis).field("Z_Axis", &D::Z_Axis);
    t.field("Tranx", &D::Tranx).field("IsMovable", &D::IsMovable);
    t.field("Mx", &D::Mx).field("My", &D::My).field("Mz", &D::Mz);
    t.field("Rx", &D::Rx).field("Ry", &D::Ry).field("Rz", &D::Rz);
    t.field("State", &D::State).field("Max_Pos", &D::Max_Pos).field("Max_Rot", &D::Max_Rot);
    t.field("Speed", &D::Speed);
    t.object_rule(&movers::needs_axes<DoorController>);
}
