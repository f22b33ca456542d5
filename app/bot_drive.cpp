#include "app/bot_drive.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/walk.hpp"
#include "host/components/widgets.hpp"
#include "host/packages/target_marker.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/packages/vehicle.hpp"
#include "world/CheckpointManager.hpp"
#include "world/ParkingManager.hpp"

namespace app {

namespace {

// Metres a checkpoint is aimed beyond, so that the car drives through it at speed.
constexpr double through_lead = 5;
// Standing still this long with a pedal down, the car is held up: it goes the other way this
// long (backwards turning its nose towards where it goes), as it does from a point inside its
// turning circle.
constexpr double stuck_after = 1.0;
constexpr double manoeuvre_for = 1.5;
constexpr float standing = 0.05f;  // metres per second
// Parking. The car steers for a point this far ahead on the spot's line (a longer look ahead
// sways less).
constexpr float look_ahead = 4;
// Nearer the centre than `room` and off the line by more than `askew_offset` metres or
// `askew_heading` degrees, or past the centre by more than `overshoot`, the car comes in again:
// it backs out along the line to `back_out_to` metres short of the centre when within
// `near_line` metres and `near_heading` degrees of it; otherwise it goes round to `lined_up_room`
// metres behind the spot (until within `line_up_reached` of there).
constexpr float room = 1.5f;
constexpr float askew_offset = 0.3f;
constexpr float askew_heading = 20;
constexpr float overshoot = 1;
constexpr float back_out_to = 8;
constexpr float near_line = 1.5f;
constexpr float near_heading = 45;
constexpr float lined_up_room = 14;
constexpr float line_up_reached = 2.5f;
// Seconds of simulated time a way round or out is kept up at the most.
constexpr double manoeuvre_limit = 30;
// Turned more than this many degrees from the spot's way, the car turns round first.
constexpr float facing_away = 100;
// Metres from the centre along the line within which the car is stopped there.
constexpr float at_centre = 0.1f;
// Stopped at the centre this long and the spot did not take the car (the marker still shows the
// spot): it backs out and comes in again.
constexpr double parked_wait = 1.5;
constexpr float creep_speed = 0.4f;  // metres per second, the slowest way to the centre

float floor_distance(host::Vec3 a, host::Vec3 b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

float dot_floor(host::Vec3 a, host::Vec3 b) {
    return a.x * b.x + a.z * b.z;
}

// Degrees the direction from the car to point lies to the car's right.
float off_of(const host::Vehicle& car, host::Vec3 point) {
    const host::Vec3 d = point - car.object().transform().position();
    return std::remainder(host::heading_of({d.x, 0, d.z}) - car.heading(), 360.0f);
}

void set_axes(host::Runtime& rt, CarAxes axes) {
    rt.input().set_axis(host::Vehicle::steering_axis, std::clamp(axes.steering, -1.0f, 1.0f));
    rt.input().set_axis(host::Vehicle::throttle_axis, std::clamp(axes.throttle, -1.0f, 1.0f));
}

// The throttle that brings the car to `wanted` metres per second (negative: backwards).
float pedal_for(const host::Vehicle& car, float wanted) {
    return std::clamp((wanted - car.speed()) * 0.5f, -1.0f, 1.0f);
}

// The throttle that holds the car still.
float brake(const host::Vehicle& car) {
    if (car.speed() > standing) return -1;
    if (car.speed() < -standing) return 1;
    return 0;
}

// Whether point lies within the circle the car drives at full lock on that side: turning forwards
// it would circle round the point for ever.
bool inside_turn(const host::Vehicle& car, host::Vec3 point) {
    const host::Vec3 f = car.forward();
    const host::Vec3 right{f.z, 0, -f.x};
    const host::Vec3 d = point - car.object().transform().position();
    const float side = dot_floor(d, right), ahead = dot_floor(d, f);
    const float r = car.turn_radius;
    return std::hypot(std::abs(side) - r, ahead) < r * 0.95f;
}

// The unit direction on the floor a car parked in the spot faces: from the spot's back sensor to
// its front sensor, or the spot's own forward without them.
host::Vec3 facing_of(const host::Object& spot) {
    const host::Vec3 centre = spot.transform().position();
    host::Vec3 front = centre, back = centre;
    std::vector<TriggerFrontBack*> sensors;
    spot.get_components_in_children(sensors, true);
    bool found = false;
    for (const TriggerFrontBack* s : sensors) {
        (s->triggerType == TriggerType::Front ? front : back) = s->object().transform().position();
        found = true;
    }
    host::Vec3 d = found ? front - back : spot.transform().transform_point({0, 0, 1}) - centre;
    d.y = 0;
    const float len = d.length();
    return len > 1e-4f ? d * (1 / len) : host::Vec3{0, 0, 1};
}

// Where a car goes: a checkpoint, a parking spot or a car.
bool car_goes_to(const host::Object& o) {
    return o.get_component<Checkpoint>() || o.get_component<ParkingManager>() ||
           o.get_component<host::Vehicle>();
}

}  // namespace

bool BotDrive::holds_back(const host::Runtime& rt, const host::Object& control) {
    const auto* button = control.get_component<host::Button>();
    if (!button) return false;
    const host::Object* marked = host::current_target(rt);
    for (const host::EventBinding& b : button->on_click.bindings()) {
        const auto* car = dynamic_cast<const host::Vehicle*>(b.component.get());
        if (!car || !b.op) continue;
        if (b.op->name == "Enter" && marked != &car->object()) return true;
        if (b.op->name == "Exit" && (!car->driven() || !marked || car_goes_to(*marked)))
            return true;
    }
    return false;
}

void BotDrive::stop() {
    target_ = nullptr;
    stuck_since_ = manoeuvre_until_ = stopped_since_ = -1;
    backing_out_ = going_back_ = false;
    turning_ = 0;
}

void BotDrive::steer(host::Runtime& rt, const host::Vehicle& car, const host::Object* target) {
    if (target != target_) {
        const double until = manoeuvre_until_;
        stop();
        manoeuvre_until_ = until;  // a manoeuvre under way is finished first
        target_ = target;
    }
    const double now = rt.clock().real_time();
    if (now < manoeuvre_until_) {
        set_axes(rt, manoeuvre_);
        return;
    }
    if (!target) {
        set_axes(rt, {0, brake(car)});
        return;
    }
    const Course c = target->get_component<ParkingManager>()
                         ? park(car, *target, now)
                         : through(car, target->transform().position(), through_lead);
    set_axes(rt, unless_held_up(car, c, now));
}

BotDrive::Course BotDrive::through(const host::Vehicle& car, host::Vec3 point, double lead) {
    const double distance = floor_distance(car.object().transform().position(), point) + lead;
    return {car_axes(car, distance, off_of(car, point)), point};
}

CarAxes BotDrive::unless_held_up(const host::Vehicle& car, const Course& wanted, double now) {
    const bool pushing = std::abs(wanted.axes.throttle) > 0.2f && std::abs(car.speed()) < standing;
    if (!pushing)
        stuck_since_ = -1;
    else if (stuck_since_ < 0)
        stuck_since_ = now;
    const bool stuck = stuck_since_ >= 0 && now - stuck_since_ >= stuck_after;
    const bool forwards = wanted.axes.throttle > 0;
    if (!stuck && !(forwards && inside_turn(car, wanted.aim))) return wanted.axes;
    stuck_since_ = -1;
    manoeuvre_until_ = now + manoeuvre_for;
    if (!forwards) {
        // Held up backing: a little forwards, then on.
        backing_out_ = false;
        manoeuvre_ = {0, 1};
        return manoeuvre_;
    }
    // Backwards the car turns the other way: the lock away from the aim swings its nose towards
    // it.
    manoeuvre_ = {off_of(car, wanted.aim) >= 0 ? -1.0f : 1.0f, -1};
    return manoeuvre_;
}

BotDrive::Course BotDrive::park(const host::Vehicle& car, const host::Object& spot, double now) {
    const host::Vec3 centre = spot.transform().position();
    const host::Vec3 dir = facing_of(spot);
    const host::Vec3 side{dir.z, 0, -dir.x};
    const host::Vec3 at = car.object().transform().position();
    const float along = dot_floor(at - centre, dir);  // negative: short of the centre
    const float lateral = dot_floor(at - centre, side);
    const float askew = std::remainder(host::heading_of(dir) - car.heading(), 360.0f);
    if ((going_back_ || backing_out_) && now - manoeuvre_began_ >= manoeuvre_limit)
        going_back_ = backing_out_ = false;  // it has not got there: tried again from here
    if (!going_back_ && !backing_out_ && along > -room &&
        (along > overshoot || std::abs(lateral) > askew_offset ||
         std::abs(askew) > askew_heading)) {
        // Near the spot and not in line: backwards along the line when the car is nearly on it,
        // otherwise round to well behind the spot.
        if (std::abs(lateral) <= near_line && std::abs(askew) <= near_heading) {
            backing_out_ = true;
        } else {
            going_back_ = true;
            going_back_side_ = lateral >= 0 ? 1.0f : -1.0f;
        }
        manoeuvre_began_ = now;
    }
    if (going_back_) {
        // Far enough behind the spot, and off to the side the car was on by the width of a turn
        // at full lock: turning round there brings it onto the spot's line.
        const host::Vec3 back =
            centre - dir * lined_up_room + side * (going_back_side_ * 2 * car.turn_radius);
        if (floor_distance(at, back) > line_up_reached) return through(car, back, look_ahead);
        going_back_ = false;
    }
    if (backing_out_) {
        if (along > -back_out_to) {
            // Backwards along the spot's line, steering for a point on it behind the car: the
            // car comes back onto the line as it goes, and turns the other way backwards.
            const host::Vec3 aim = centre + dir * (along - look_ahead);
            const float off_back = std::remainder(off_of(car, aim) - 180, 360.0f);
            return {{-off_back / 30.0f, pedal_for(car, -car.reverse_speed)}, aim};
        }
        backing_out_ = false;
    }
    if (std::abs(askew) > facing_away) {
        // Facing away from the spot's way: a turn at full lock towards the spot's line brings it
        // round; the way chosen is kept to the end of the turn.
        if (turning_ == 0) turning_ = lateral >= 0 ? 1.0f : -1.0f;
        return {{turning_, pedal_for(car, 2)}, at};
    }
    turning_ = 0;
    if (std::abs(along) <= at_centre) {
        if (std::abs(car.speed()) >= standing)
            stopped_since_ = -1;
        else if (stopped_since_ < 0)
            stopped_since_ = now;
        if (stopped_since_ >= 0 && now - stopped_since_ >= parked_wait) {
            backing_out_ = true;
            manoeuvre_began_ = now;
            stopped_since_ = -1;
        }
        return {{0, brake(car)}, centre};
    }
    stopped_since_ = -1;
    if (along > 0)  // just past the centre, in line: back up to it
        return {{0, pedal_for(car, -std::clamp(along * 1.2f, creep_speed, car.reverse_speed))},
                centre};
    // Steering for a point ahead on the spot's line brings the car onto it, and the speed comes
    // down with what is left to the centre (never quite to nothing short of it).
    const host::Vec3 aim = centre + dir * (along + look_ahead);
    return {car_axes(car, std::max(-along, creep_speed / 1.2f), off_of(car, aim)), aim};
}

}  // namespace app
