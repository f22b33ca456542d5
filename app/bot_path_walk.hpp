#pragma once
// How the bot walks the player to a target: along the straight path the navigation mesh gives
// from where the player stands, steering the joystick axes from corner to corner as a thumb
// would. The path is looked up again when the target changes, every little while (things move,
// doors open), and when the player strays; without a mesh or a path it heads straight for the
// target, which walls then stop.
#include <vector>

#include "host/math.hpp"
#include "host/runtime.hpp"

namespace app {

/// Degrees the player's facing is off the direction of target, either way (0 without a
/// third-person controller or with target underfoot).
[[nodiscard]] double facing_off(const host::Object& player, const host::Object& target);

class PathWalk {
public:
    /// Before a frame: the axes set towards target (the floor's x and z only); false, with the
    /// axes let go, once the player is within `within` metres of it.
    bool steer(host::Runtime& rt, host::Object& player, const host::Object& target, double within);
    /// Before a frame: turns the player on the spot towards target with a touch of the stick (a
    /// step's worth of walking at most); true, with the axes let go, once it faces target within
    /// `aim` degrees.
    bool face(host::Runtime& rt, host::Object& player, const host::Object& target, double aim);
    /// Lets go of the axes and forgets the path.
    void stop(host::Runtime& rt);

private:
    void find_path(host::Runtime& rt, host::Vec3 from, host::Vec3 to);

    const host::Object* target_ = nullptr;
    host::Vec3 aimed_at_{};
    std::vector<host::Vec3> corners_;
    std::size_t next_ = 0;
    double found_at_ = -1;
    // Where the player stood at the last check for progress, and when; a player held up by
    // something the mesh does not know (a chore's furniture) steps aside for a moment.
    host::Vec3 checked_at_{};
    double checked_when_ = -1;
    double aside_until_ = -1;
    float aside_ = 1;  // which way: 1 right, -1 left, taken in turn
};

}  // namespace app
