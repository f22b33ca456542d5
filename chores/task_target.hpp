#pragma once
// What the player should go to next for a sub-task, read from how the level reports it: the
// components whose events call the sub-task's _SubTaskComplete, and what each of them is.
//
// - a destination (a DropZone): while the player holds nothing of the kind whose count reports
//   the sub-task, the nearest such thing lying free (one no destination has counted first); while
//   the player holds one, the destination, and once the player stands over it, nothing more to
//   go to: the sub-task is still the current one, but the thing only has to be let go;
// - a spot that wants a tool in hand (the watering can): while the player holds none, the
//   nearest such tool lying free; then the spot;
// - the driving course or the parking spot: the car while nobody drives it; then the course's
//   checkpoint now shown, or the spot;
// - anything else (a spot the player walks into, a thing whose pick-up reports, a progress spot):
//   its object, when it is active in the world and no widget; otherwise whatever the level
//   switches it on from (a spot switched on by a pick-up leads to the thing to pick up; a button
//   shown in a spot leads to the spot; a thing kept inside closed furniture leads to what opens
//   the furniture, its Open button and so the spot that shows the button), followed a few steps
//   back.
#include <string_view>
#include <vector>

#include "host/host.hpp"

class SubTaskHandler;
class vWeaponConstrain;

namespace host {
class CollectControl;
class Vehicle;
}  // namespace host

namespace task_target {

/// One event of a component that calls a sub-task's completion.
struct Reporter {
    host::Ref<host::Component> component;
    const host::Event* event = nullptr;
    /// For a destination, the Name of the kind whose count fires the event (read once: asking
    /// the destination builds its list of kinds).
    std::string_view kind;
};

/// An object the level switches on, and the object whose component does it.
struct Activation {
    host::Ref<host::Object> switched_on;
    host::Ref<host::Object> by;
};

/// What one chore level holds that the rules look at, gathered once when its sub-tasks are first
/// seen.
struct LevelIndex {
    host::Ref<host::Object> level;
    std::vector<Activation> activations;
    std::vector<host::Ref<host::Component>> holdables;  // vWeaponConstrain
    host::Ref<host::Component> car;                     // a Vehicle, when the level has one
    std::vector<host::Ref<host::Component>> rings;      // FloorRing
};

/// The level's index, over all of its objects, active or not.
[[nodiscard]] LevelIndex index_level(host::Object& level);

/// Adds to each level's activations what opens its furniture: an event under root (active or
/// not) that calls a drawer's or a briefcase's Open, or a fridge's opening of a compartment,
/// switches on the contents that opening shows. The calls may come from anywhere, the
/// interface's buttons too, so the whole tree is looked at.
void collect_openings(const host::Object& root, std::vector<LevelIndex>& levels);

/// For each of sub_tasks, the events under root (active or not) that call its completion, in tree
/// order, appended to the list of the same index in out (which gets one list per sub-task). A
/// control of the interface reports some sub-tasks, so the whole tree is looked at.
void collect_reporters(const host::Object& root,
                       const std::vector<const SubTaskHandler*>& sub_tasks,
                       std::vector<std::vector<Reporter>>& out);

/// Where a reporter leads now.
struct Aim {
    /// What to go to; null: nowhere (yet), or already there.
    host::Object* target = nullptr;
    /// The player is where the sub-task is done (over the destination with the thing in hand).
    bool there = false;
    [[nodiscard]] bool leads() const { return target || there; }
};

/// Where to go now for what reporter reports (see above).
[[nodiscard]] Aim aim_of(const Reporter& reporter, const LevelIndex& level,
                         const host::CollectControl* player);

}  // namespace task_target
