#pragma once
// The player of the third-person character package: a capsule that walks, falls, turns to face
// where it goes and jumps. Its object carries a capsule Collider and a dynamic RigidBody; the
// controller freezes the body's rotation and, every physics step, sets the body's horizontal
// velocity from the axes "Horizontal" and "Vertical" (relative to the camera rig's heading, or to
// the world's x and z without one), leaving the vertical velocity to gravity and jumps. Walls and
// furniture stop it because the physics world does: the controller never moves the body itself.
#include "host/component.hpp"
#include "host/field_rules.hpp"
#include "host/input_names.hpp"
#include "host/math.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

class ThirdPersonController : public Component {
public:
    /// The input axes the controller reads.
    static constexpr std::string_view horizontal_axis = input_names::horizontal,
                                      vertical_axis = input_names::vertical;
    /// How far below the capsule's lowest point the floor still counts as under it (metres).
    static constexpr float ground_margin = 0.08f;

    float walk_speed = 2;    // metres per second at full tilt
    float jump_speed = 4.5;  // metres per second upwards at the jump
    float turn_speed = 720;  // degrees per second towards the direction of motion
    /// The camera rig whose heading "Vertical" walks along; absent: world axes (+z forward).
    Ref<Object> camera;

    /// Jumps if the capsule stands on something; nothing in the air.
    void Jump();

    /// Whether the floor was under the capsule at the last physics step (or the last Jump).
    [[nodiscard]] bool grounded() const { return grounded_; }
    /// Degrees about y the object faces now (0: +z, 90: +x).
    [[nodiscard]] float facing() const { return facing_; }
    /// The unit direction on the floor that "Vertical" walks along now.
    [[nodiscard]] Vec3 forward() const;

    void on_enable() override;
    void on_physics_tick() override;

    static void describe(TypeBuilder<ThirdPersonController>& t) {
        t.field("walk_speed", &ThirdPersonController::walk_speed, &negative_problem);
        t.field("jump_speed", &ThirdPersonController::jump_speed, &negative_problem);
        t.field("turn_speed", &ThirdPersonController::turn_speed, &negative_problem);
        t.field("camera", &ThirdPersonController::camera);
        t.op("Jump", &ThirdPersonController::Jump);
    }

private:
    [[nodiscard]] bool feel_ground();

    bool grounded_ = false;
    float facing_ = 0;
};

/// Degrees about y of a horizontal direction (0: +z, 90: +x).
[[nodiscard]] float heading_of(Vec3 direction);
/// The unit direction on the floor of a heading in degrees.
[[nodiscard]] Vec3 direction_of(float heading_deg);

}  // namespace host
