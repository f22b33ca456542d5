#pragma once
// The vehicle package: a car the player gets into and drives with the axes "Vertical" (throttle
// forwards, brake and then reverse backwards) and "Horizontal" (steering). The car is a kinematic
// body of its own: every physics step it works out its speed and heading from the axes, moves
// that far along its heading, stops short of solid colliders in its way, and sits on the ground
// it feels under it (stepping up at most `climb`, falling where there is none). So it drives the
// same, to the bit, at every fixed step.
//
// Enter (bound to a button) switches the walking player (`driver`) off, with its controller, body
// and colliders, tags the car's object `driving_tag` ("Player", so the course's checkpoints see
// it) and points the camera rig at the car; Exit puts the player back beside the car, on its left
// by default, hands the camera back and tags the car `idle_tag` again. The car's other colliders
// (its corners tagged "Moveable", its front "Front" and rear "Back") sit on child objects as
// trigger volumes, riding the car's body.
#include <string>
#include <string_view>

#include "host/component.hpp"
#include "host/event.hpp"
#include "host/field_rules.hpp"
#include "host/input_names.hpp"
#include "host/math.hpp"
#include "host/object.hpp"
#include "host/packages/third_person_camera.hpp"
#include "host/type_registry.hpp"

namespace host {

class Vehicle : public Component {
public:
    static constexpr std::string_view throttle_axis = input_names::vertical,
                                      steering_axis = input_names::horizontal;
    /// Metres per second squared that a car without ground under it falls with.
    static constexpr float gravity = 9.81f;

    float max_speed = 8;      // metres per second forwards at full throttle
    float reverse_speed = 3;  // metres per second backwards
    float acceleration = 4;   // metres per second squared at full throttle (or full reverse)
    float braking = 8;        // metres per second squared at full brake, and when nobody drives
    float rolling = 1.5f;     // metres per second squared of slowing down with the pedals let go
    float turn_radius = 5;    // metres: the circle the car drives at full lock
    float climb = 0.4f;       // metres of a step the car drives up onto
    /// The walking player who gets in.
    Ref<Object> driver;
    /// The camera rig that follows whoever moves: the car while driven.
    Ref<ThirdPersonCamera> camera;
    /// While driven the rig looks along the car's heading.
    bool chase_camera = true;
    /// Metres on the floor from the car within which the driver can get in; 0: from anywhere.
    float reach = 3;
    /// Where the driver's object is put on Exit, in the car's local axes.
    Vec3 exit_offset{-1.8f, 0.9f, 0};
    std::string driving_tag = "Player";
    std::string idle_tag = "Untagged";
    Event on_enter;
    Event on_exit;

    /// Gets the driver in, when it is active and within reach; nothing while already driven.
    void Enter();
    /// Gets the driver out beside the car and stops the car; nothing while nobody drives.
    void Exit();

    [[nodiscard]] bool driven() const { return driven_; }
    /// Metres per second along the heading (negative: reversing).
    [[nodiscard]] float speed() const { return speed_; }
    /// Degrees about y the car faces (0: +z, 90: +x).
    [[nodiscard]] float heading() const { return heading_; }
    /// Whether the car stood on the ground after the last physics step.
    [[nodiscard]] bool grounded() const { return grounded_; }
    /// The unit direction on the floor the car faces.
    [[nodiscard]] Vec3 forward() const;

    /// Makes the car's body kinematic, adding one when the object has none.
    void on_create() override;
    void on_enable() override;
    /// A car switched off with its driver inside (its chore's level ends, say) lets the driver
    /// out first, so the walking player is never left switched off; not when the driver goes
    /// too (the scene is torn down).
    void on_disable() override;
    void on_physics_tick() override;

    static void describe(TypeBuilder<Vehicle>& t) {
        t.field("max_speed", &Vehicle::max_speed, &negative_problem);
        t.field("reverse_speed", &Vehicle::reverse_speed, &negative_problem);
        t.field("acceleration", &Vehicle::acceleration, &negative_problem);
        t.field("braking", &Vehicle::braking, &negative_problem);
        t.field("rolling", &Vehicle::rolling, &negative_problem);
        t.field("turn_radius", &Vehicle::turn_radius, &positive_problem);
        t.field("climb", &Vehicle::climb, &negative_problem);
        t.field("driver", &Vehicle::driver);
        t.field("camera", &Vehicle::camera);
        t.field("chase_camera", &Vehicle::chase_camera);
        t.field("reach", &Vehicle::reach, &negative_problem);
        t.field("exit_offset", &Vehicle::exit_offset);
        t.tag_field("driving_tag", &Vehicle::driving_tag);
        t.tag_field("idle_tag", &Vehicle::idle_tag);
        t.field("on_enter", &Vehicle::on_enter);
        t.field("on_exit", &Vehicle::on_exit);
        t.op("Enter", &Vehicle::Enter);
        t.op("Exit", &Vehicle::Exit);
    }

private:
    /// The speed after one step of the pedals.
    [[nodiscard]] float pedal(float throttle, float dt) const;
    /// Whether a solid collider stands within `ahead` metres of the car's front (or rear) edge.
    [[nodiscard]] bool blocked(Vec3 along, float ahead) const;
    /// The car's place after moving to `to` on the floor: on the ground there, or falling.
    [[nodiscard]] Vec3 settle(Vec3 to, float dt);
    [[nodiscard]] std::string named() const;

    bool driven_ = false;
    bool grounded_ = false;
    float speed_ = 0;
    float fall_speed_ = 0;
    float heading_ = 0;
};

}  // namespace host
