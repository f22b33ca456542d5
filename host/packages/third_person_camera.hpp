#pragma once
// The third-person camera rig: keeps its object behind and above a target, orbiting it with the
// axes "Horizontal_Camera" (yaw) and "Vertical_Camera" (pitch). Its object looks along the yaw
// and pitch, so the rig's heading is the one the player's movement follows. It moves after every
// other component has ticked (on_late_tick), where the target has reached its place.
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
    float distance = 4;       // metres behind the target's point of view
    float height = 1.6f;      // metres above the target's position that the rig looks at
    float orbit_speed = 120;  // degrees per second at full tilt of an axis
    float min_pitch = -30;    // degrees; negative looks up
    float max_pitch = 60;     // degrees; positive looks down on the target
    float yaw = 0;            // degrees about y: 0 looks along +z, 90 along +x
    float pitch = 15;         // degrees

    /// Puts the rig where yaw, pitch, distance and height say (done every late tick).
    void place();

    void on_start() override { place(); }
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
    }
};

}  // namespace host
