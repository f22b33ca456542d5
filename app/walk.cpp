#include "app/walk.hpp"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "app/quote.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/platform/input.hpp"

namespace app {

namespace {

using Controller = host::ThirdPersonController;

// "4.2": metres with one decimal.
std::string metres(double m) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << m;
    return s.str();
}

void release_axes(host::Runtime& rt) {
    rt.input().set_axis(Controller::horizontal_axis, 0);
    rt.input().set_axis(Controller::vertical_axis, 0);
}

}  // namespace

host::Object* find_player(host::Runtime& rt) {
    const auto all = rt.find_all<Controller>();
    return all.empty() ? nullptr : &all.front()->object();
}

std::optional<std::string> Walk::problem(const steps::WalkTo& to, host::Runtime& rt) {
    if (!rt.find(to.path)) return "walk_to " + quote(to.path) + ": no object there";
    if (!find_player(rt))
        return "walk_to " + quote(to.path) + ": no player (no ThirdPersonController) in the scene";
    return std::nullopt;
}

Walk::State Walk::steer(host::Runtime& rt, std::string& why) {
    const std::string named = "walk_to " + quote(to_.path);
    host::Object* player = find_player(rt);
    host::Object* target = rt.find(to_.path);
    if (!player || !target) {
        release_axes(rt);
        why = named + (player ? ": the object is gone" : ": the player is gone");
        return State::failed;
    }
    // On the floor: x and z only.
    const host::Vec3 from = player->transform().position();
    const host::Vec3 there = target->transform().position();
    const host::Vec3 d{there.x - from.x, 0, there.z - from.z};
    const double distance = std::hypot(d.x, d.z);
    if (distance <= to_.within.value) {
        release_axes(rt);
        return State::arrived;
    }
    const double taken = rt.clock().real_time() - started_;
    if (taken >= to_.limit.value - 1e-9) {
        release_axes(rt);
        why = named + ": the player is still " + metres(distance) + " m away after " +
              to_.limit.text + " s";
        return State::failed;
    }
    // Along the camera's heading when the player walks by one, else along the world's axes.
    host::Vec3 forward{0, 0, 1};
    if (const auto* c = player->get_component<Controller>()) forward = c->forward();
    const host::Vec3 right{forward.z, 0, -forward.x};
    const float inv = static_cast<float>(1 / distance);
    const host::Vec3 dir{d.x * inv, 0, d.z * inv};
    rt.input().set_axis(Controller::horizontal_axis, dir.x * right.x + dir.z * right.z);
    rt.input().set_axis(Controller::vertical_axis, dir.x * forward.x + dir.z * forward.z);
    return State::walking;
}

}  // namespace app
