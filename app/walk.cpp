#include "app/walk.hpp"

#include <algorithm>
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

host::Vehicle* find_driven_car(host::Runtime& rt) {
    for (host::Vehicle* v : rt.find_all<host::Vehicle>())
        if (v->driven()) return v;
    return nullptr;
}

namespace {

// What walks (or drives): the player's object, or the driven car's.
host::Object* mover(const steps::WalkTo& to, host::Runtime& rt) {
    if (!to.drive) return find_player(rt);
    host::Vehicle* car = find_driven_car(rt);
    return car ? &car->object() : nullptr;
}

}  // namespace

// Full lock from 30 degrees off, and a speed that comes down as the car nears the point (or has
// to turn hard), so that it stops about there once the axes let go.
CarAxes car_axes(const host::Vehicle& car, double distance, float off) {
    float wanted = std::min(car.max_speed, static_cast<float>(distance) * 1.2f);
    if (std::abs(off) > 60) wanted = std::min(wanted, 2.0f);
    return {std::clamp(off / 30.0f, -1.0f, 1.0f),
            std::clamp((wanted - car.speed()) * 0.5f, -1.0f, 1.0f)};
}

std::optional<std::string> Walk::problem(const steps::WalkTo& to, host::Runtime& rt) {
    const std::string named = std::string(to.kind()) + " " + quote(to.path);
    if (!rt.find(to.path)) return named + ": no object there";
    if (mover(to, rt)) return std::nullopt;
    return named + (to.drive ? ": no car being driven (no Vehicle with its driver in)"
                             : ": no player (no ThirdPersonController) in the scene");
}

host::Object* Walk::held_mover(host::Runtime& rt) {
    // The one found before while it is still the one: looked for again (the whole tree searched)
    // only once it is gone, no longer live, or the car no longer driven.
    if (to_.drive) {
        host::Vehicle* car = car_.get();
        if (!car || !car->is_active_and_enabled() || !car->driven())
            car_ = car = find_driven_car(rt);
        return car ? &car->object() : nullptr;
    }
    Controller* c = controller_.get();
    if (!c || !c->is_active_and_enabled()) {
        const auto all = rt.find_all<Controller>();
        controller_ = c = all.empty() ? nullptr : all.front();
    }
    return c ? &c->object() : nullptr;
}

Walk::State Walk::steer(host::Runtime& rt, std::string& why) {
    const std::string named = std::string(to_.kind()) + " " + quote(to_.path);
    host::Object* player = held_mover(rt);
    host::Object* target = rt.find(to_.path);
    if (!player || !target) {
        release_axes(rt);
        why = named + (player      ? ": the object is gone"
                       : to_.drive ? ": nobody drives the car any more"
                                   : ": the player is gone");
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
        why = named + (to_.drive ? ": the car is still " : ": the player is still ") +
              metres(distance) + " m away after " + to_.limit.text + " s";
        return State::failed;
    }
    if (to_.drive) {
        const auto* car = player->get_component<host::Vehicle>();
        const CarAxes axes =
            car_axes(*car, distance, std::remainder(host::heading_of(d) - car->heading(), 360.0f));
        rt.input().set_axis(host::Vehicle::steering_axis, axes.steering);
        rt.input().set_axis(host::Vehicle::throttle_axis, axes.throttle);
        return State::walking;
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
