#include "app/bot_path_walk.hpp"

#include <cmath>

#include "host/packages/third_person_controller.hpp"
#include "host/platform/navigation.hpp"

namespace app {

namespace {

using Controller = host::ThirdPersonController;

// Seconds of simulated time a path is kept before it is looked up again.
constexpr double path_lifetime = 1.0;
// How near a corner the player comes before heading for the next.
constexpr double corner_reach = 0.25;
// Headway looked at every this many seconds; less than this many metres is none; a step aside
// lasts this long.
constexpr double headway_every = 0.5;
constexpr double no_headway = 0.05;
constexpr double aside_for = 0.6;
// The stick's tilt that turns the player round on the spot: the controller turns at full speed
// whatever the tilt, and walks at this fraction of its pace meanwhile.
constexpr float turning_tilt = 0.05f;

double floor_distance(host::Vec3 a, host::Vec3 b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

/// Tilts the stick so that the player walks along dir on the floor (its length the tilt), as the
/// controller reads the axes: along its forward and to its right.
void push_stick(host::Runtime& rt, const host::Object& player, host::Vec3 dir) {
    host::Vec3 forward{0, 0, 1};
    if (const auto* c = player.get_component<Controller>()) forward = c->forward();
    const host::Vec3 right{forward.z, 0, -forward.x};
    rt.input().set_axis(Controller::horizontal_axis, dir.x * right.x + dir.z * right.z);
    rt.input().set_axis(Controller::vertical_axis, dir.x * forward.x + dir.z * forward.z);
}

}  // namespace

void PathWalk::find_path(host::Runtime& rt, host::Vec3 from, host::Vec3 to) {
    corners_.clear();
    next_ = 0;
    found_at_ = rt.clock().real_time();
    aimed_at_ = to;
    host::Navigation* nav = rt.platform().navigation;
    if (nav && nav->has_mesh() && nav->find_path(from, to, corners_) != host::PathStatus::none &&
        !corners_.empty()) {
        // The first corner is where the player stands; the last is as near the target as the
        // mesh goes, and the target itself comes after it.
        next_ = 1;
    }
    corners_.push_back(to);
}

bool PathWalk::steer(host::Runtime& rt, host::Object& player, const host::Object& target,
                     double within) {
    const host::Vec3 from = player.transform().position();
    const host::Vec3 there = target.transform().position();
    if (floor_distance(from, there) <= within) {
        stop(rt);
        return false;
    }
    const bool stale = rt.clock().real_time() - found_at_ >= path_lifetime;
    if (&target != target_ || stale || floor_distance(aimed_at_, there) > 0.5 ||
        next_ >= corners_.size()) {
        target_ = &target;
        find_path(rt, from, there);
    }
    while (next_ + 1 < corners_.size() && floor_distance(from, corners_[next_]) <= corner_reach)
        ++next_;
    const host::Vec3 to = corners_[next_];
    const double d = floor_distance(from, to);
    if (d < 1e-6) return true;
    const float inv = static_cast<float>(1 / d);
    host::Vec3 dir{(to.x - from.x) * inv, 0, (to.z - from.z) * inv};
    const double now = rt.clock().real_time();
    if (checked_when_ < 0 || now - checked_when_ >= headway_every) {
        if (checked_when_ >= 0 && floor_distance(checked_at_, from) < no_headway &&
            now >= aside_until_) {
            aside_until_ = now + aside_for;
            aside_ = -aside_;
        }
        checked_at_ = from;
        checked_when_ = now;
    }
    if (now < aside_until_) dir = {dir.z * aside_, 0, -dir.x * aside_};
    push_stick(rt, player, dir);
    return true;
}

double facing_off(const host::Object& player, const host::Object& target) {
    const auto* c = player.get_component<Controller>();
    const host::Vec3 from = player.transform().position();
    const host::Vec3 there = target.transform().position();
    const host::Vec3 to{there.x - from.x, 0, there.z - from.z};
    if (!c || std::hypot(to.x, to.z) < 1e-6) return 0;
    return std::abs(std::remainder(host::heading_of(to) - c->facing(), 360.0));
}

bool PathWalk::face(host::Runtime& rt, host::Object& player, const host::Object& target,
                    double aim) {
    if (!player.get_component<Controller>() || facing_off(player, target) <= aim) {
        stop(rt);
        return true;
    }
    const host::Vec3 from = player.transform().position();
    const host::Vec3 there = target.transform().position();
    const host::Vec3 to{there.x - from.x, 0, there.z - from.z};
    const float inv = static_cast<float>(1 / std::hypot(to.x, to.z)) * turning_tilt;
    push_stick(rt, player, {to.x * inv, 0, to.z * inv});
    return false;
}

void PathWalk::stop(host::Runtime& rt) {
    rt.input().set_axis(Controller::horizontal_axis, 0);
    rt.input().set_axis(Controller::vertical_axis, 0);
    target_ = nullptr;
    checked_when_ = aside_until_ = -1;
    corners_.clear();
    next_ = 0;
}

}  // namespace app
