#pragma once
// A walk_to step as it goes on over frames: the player's axes steered towards the target until the
// player is near enough, or the time runs out. A drive_to steers the car being driven instead.
#include <optional>
#include <string>

#include "app/scenario.hpp"
#include "host/math.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/packages/vehicle.hpp"
#include "host/runtime.hpp"

namespace app {

/// The player: the object of the first ThirdPersonController active in the world, or nullptr.
[[nodiscard]] host::Object* find_player(host::Runtime& rt);
/// The car being driven: the first live Vehicle with its driver in, or nullptr.
[[nodiscard]] host::Vehicle* find_driven_car(host::Runtime& rt);

/// The axes a thumb sets to drive car to a point `distance` metres away, `off` degrees to its
/// right: the car stops about there once they let go.
struct CarAxes {
    float steering = 0, throttle = 0;
};
[[nodiscard]] CarAxes car_axes(const host::Vehicle& car, double distance, float off);

class Walk {
public:
    enum class State { walking, arrived, failed };

    /// A walk starting now; nullopt when it can, otherwise why not (no target, no player, for a
    /// drive no car being driven).
    [[nodiscard]] static std::optional<std::string> problem(const steps::WalkTo& to,
                                                            host::Runtime& rt);

    Walk(const steps::WalkTo& to, double started) : to_(to), started_(started) {}

    /// Before a frame: arrived (the axes released) when the player (or the car) is within reach;
    /// failed (the axes released, why set) past the limit or when the player, the car or the
    /// target has gone; otherwise the axes set towards the target.
    [[nodiscard]] State steer(host::Runtime& rt, std::string& why);

    [[nodiscard]] const steps::WalkTo& step() const { return to_; }
    /// The real time it started at.
    [[nodiscard]] double started() const { return started_; }

private:
    // The player (or the car), kept from frame to frame.
    host::Object* held_mover(host::Runtime& rt);

    steps::WalkTo to_;
    double started_;
    host::Ref<host::ThirdPersonController> controller_;
    host::Ref<host::Vehicle> car_;
};

}  // namespace app
