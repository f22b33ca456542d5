#pragma once
// How the bot plays a car, with a player's inputs only. It gets in with the control that calls a
// car's Enter once the way-finder marks that car, and out with the one that calls Exit once the
// marker leads somewhere on foot. In between it steers with the two axes a player's thumb moves
// (walk.hpp's car steering) towards what the marker shows: a course's checkpoint, driven through
// without slowing down for it, then the parking spot, entered along its length so that the car
// comes to rest inside it facing the spot's front (stopped in it askew, it backs out along it and
// comes in again; beside it or facing away, it goes round to well behind it first). A car held up
// by a wall, or a point it cannot reach turning forwards, is backed up first, as a driver would.
#include "app/walk.hpp"
#include "host/math.hpp"
#include "host/runtime.hpp"

namespace host {
class Vehicle;
}

namespace app {

class BotDrive {
public:
    /// Whether a control the HUD shows is a car's and is better left alone now: a get-in control
    /// while the way-finder marks anything but its car; a get-out control while its car is not
    /// driven, or while the marker shows nothing or still leads to where a car goes (a checkpoint,
    /// a parking spot).
    [[nodiscard]] static bool holds_back(const host::Runtime& rt, const host::Object& control);

    /// Before a frame while car is driven: the axes set towards target; with none, the car is
    /// brought to a stop.
    void steer(host::Runtime& rt, const host::Vehicle& car, const host::Object* target);
    /// Forgets the drive: nobody drives now.
    void stop();

private:
    // The axes wanted, and the point they steer for.
    struct Course {
        CarAxes axes;
        host::Vec3 aim;
    };
    // For a point to drive through, `lead` metres short of where the car would stop: it keeps
    // its speed.
    [[nodiscard]] static Course through(const host::Vehicle& car, host::Vec3 point, double lead);
    // For parking in the spot on object `spot`.
    [[nodiscard]] Course park(const host::Vehicle& car, const host::Object& spot, double now);
    // A manoeuvre the other way in place of `wanted`, when the car is held up, or backwards
    // when its aim lies inside its turning circle.
    [[nodiscard]] CarAxes unless_held_up(const host::Vehicle& car, const Course& wanted,
                                         double now);

    // What the state below is for; only compared, never followed.
    const host::Object* target_ = nullptr;
    // The car stood still with a pedal down since then (-1: it moves, or nothing pushes).
    double stuck_since_ = -1;
    // A manoeuvre with these axes until then; -1: none.
    double manoeuvre_until_ = -1;
    CarAxes manoeuvre_;
    // Parking: backing out along the spot's line to come in again, or going round to well behind
    // the spot on one side of it (1 or -1), since then; turning round (the lock, 0: not); since
    // when the car has stood at the spot's centre.
    bool backing_out_ = false;
    bool going_back_ = false;
    float going_back_side_ = 1;
    double manoeuvre_began_ = 0;
    float turning_ = 0;
    double stopped_since_ = -1;
};

}  // namespace app
