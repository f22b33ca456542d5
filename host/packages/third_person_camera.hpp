#pragma once
// The third-person camera rig: keeps its object behind and above a target, orbiting it with the
// axes "Horizontal_Camera" (yaw) and "Vertical_Camera" (pitch). Its object looks along the yaw
// and pitch, so the rig's heading is the one the player's movement follows. It moves after every
// other component has ticked (on_late_tick), where the target has reached its place.
//
// Walls never come between the rig and the point it looks at: a sphere of `clearance` is swept
// from that point back to where the rig would be, and the rig stops where the sphere first
// touches a solid collider (the target's own and triggers do not count). It pulls in at once
// when something is in the way, and eases back out over about `return_time` once it is not, so
// the view neither pops nor lets a wall hide the player for a frame.
#include <string>

#include "host/component.hpp"
#include "host/field_rules.hpp"
#include "host/input_names.hpp"
#include "host/math.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

class ThirdPersonCamera : public Component {
public:
    static constexpr std::string_view yaw_axis = input_names::camera_horizontal,
                                      pitch_axis = input_names::camera_vertical;

    Ref<Object> target;
    float distance = 4;        // metres behind the target's point of view
    float height = 1.6f;       // metres above the target's position that the rig looks at
    float orbit_speed = 120;   // degrees per second at full tilt of an axis
    float min_pitch = -30;     // degrees; negative looks up
    float max_pitch = 60;      // degrees; positive looks down on the target
    float yaw = 0;             // degrees about y: 0 looks along +z, 90 along +x
    float pitch = 15;          // degrees
    float start_pitch = 20;    // degrees down it looks when set behind the target (each chore)
    float clearance = 0.25f;   // metres it keeps from walls: the radius of the swept sphere
    float return_time = 0.3f;  // seconds it takes at most to ease back out to `distance`

    /// Puts the rig where yaw, pitch, distance and height say, pulled in front of any wall, and
    /// eased out over `seconds` since the last placing (done every late tick).
    void place(double seconds);
    /// Turns the rig to look over the target's shoulder along the way it faces, at start_pitch,
    /// and puts it there at once: where a chore starts, the view of the last one does not carry
    /// over.
    void reset_behind_target();

    /// Metres from the point it looks at to the rig now: `distance`, or less while a wall is in
    /// the way or it is still easing back out.
    [[nodiscard]] float current_distance() const { return current_ < 0 ? distance : current_; }
    /// The point it looks at: `height` above the target (its own position without a target).
    [[nodiscard]] Vec3 focus() const;

    void on_start() override { place(0); }
    void on_late_tick() override;

    static void describe(TypeBuilder<ThirdPersonCamera>& t) {
        t.field("target", &ThirdPersonCamera::target);
        t.field("distance", &ThirdPersonCamera::distance, &negative_problem);
        t.field("height", &ThirdPersonCamera::height);
        t.field("orbit_speed", &ThirdPersonCamera::orbit_speed);
        t.field("min_pitch", &ThirdPersonCamera::min_pitch);
        t.field("max_pitch", &ThirdPersonCamera::max_pitch);
        t.field("yaw", &ThirdPersonCamera::yaw);
        t.field("pitch", &ThirdPersonCamera::pitch);
        t.field("start_pitch", &ThirdPersonCamera::start_pitch);
        t.field("clearance", &ThirdPersonCamera::clearance, &negative_problem);
        t.field("return_time", &ThirdPersonCamera::return_time, &negative_problem);
    }

private:
    /// How far back the view is clear of walls, up to `distance`.
    [[nodiscard]] float clear_distance(Vec3 from, Vec3 back) const;

    float current_ = -1;  // metres from the focus as last placed; negative: not placed yet
};

}  // namespace host
