#pragma once
// Scenarios: a scripted, timed run of the game from a build list, printed as a transcript (every
// log line with its simulated time, then a dump of the final state). A scenario with its expected
// transcript is a test; a bug report with its scenario replays exactly. See docs/scenarios.md.
//
// The parts: scenario_reader (file -> Scenario, every step decoded and checked once),
// step_applier (one step onto the runtime), transcript (the "# log" part), state_dump (peeks and
// the "# state" part), and run_scenario here, which drives the frames between them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config.hpp"
#include "host/platform/app_services.hpp"
#include "host/store/settings_store.hpp"

namespace app {

/// What a scenario may ask for, so that every run ends and no value overflows on the way (see
/// "Limits" in docs/scenarios.md).
namespace limits {
/// The shortest frame: the clock counts whole nanoseconds, and a frame must move it on.
inline constexpr double min_frame_time = 1e-6;
inline constexpr double max_frame_time = 1;
/// The latest `end` or step time: one simulated day of real seconds.
inline constexpr double max_time = 86400;
/// The most frames a run takes (end / frame_time).
inline constexpr std::int64_t max_frames = 10'000'000;
/// The highest time scale a step sets: a day of 1 s frames stays far from the clock's range.
inline constexpr double max_time_scale = 100;
/// How deep a call's argument may nest arrays and objects within each other.
inline constexpr std::size_t max_nesting = 16;
}  // namespace limits

/// A number as the scenario gives it: its value, and its JSON text as written ("1", "0.5"), which
/// is how the transcript shows it.
struct WrittenNumber {
    double value = 0;
    std::string text;
};

/// The kinds of step, each with what it needs, decoded from the step object.
namespace steps {

/// Calls an operation on the object's first component that takes the argument (or arguments).
struct Call {
    std::string path;
    std::string op;
    std::optional<std::string> component;               // only components of this type (or derived)
    std::optional<nlohmann::json> arg;                  // as written; present even when null
    std::optional<nlohmann::json> args = std::nullopt;  // a list, as written; never with arg
};
/// Clicks the object's first Button.
struct Click {
    std::string path;
};
/// Holds or releases a key.
struct Key {
    std::string name;
    std::optional<bool> held;  // as written; absent means held
};
/// Sets a named axis; with a hold time, sets it back to 0 that many seconds later.
struct Axis {
    std::string name;
    WrittenNumber value;
    std::optional<WrittenNumber> hold_for;  // "for": seconds
};
/// Puts a thumb down on the object: its JoystickPress is pressed (a Button waits for the release).
struct Press {
    std::string path;
};
/// Lifts the thumb off the object: its JoystickPress is released and its Button clicked.
struct Release {
    std::string path;
};
/// Steers the player (the first ThirdPersonController) with the axes "Horizontal" and "Vertical"
/// towards the object at path, frame by frame, until it is within `within` metres on the floor;
/// past `limit` seconds the run fails. A drive_to steers the car being driven (the first Vehicle
/// with its driver in) the same way, slowing down as it comes near.
struct WalkTo {
    std::string path;
    WrittenNumber within;
    WrittenNumber limit;
    bool drive = false;  // a drive_to

    /// "walk_to" or "drive_to", as the step is written.
    [[nodiscard]] std::string_view kind() const { return drive ? "drive_to" : "walk_to"; }
};
/// Sets the network the game sees.
struct Network {
    host::Reachability reach = host::Reachability::local_area;
};
/// Sets the time scale.
struct TimeScale {
    WrittenNumber scale;
};
/// Switches an object on or off.
struct SetActive {
    std::string path;
    bool active = true;
};
/// Writes keys into the settings store, as the top-level "store" does before the start (a day to
/// reach before the scene is loaded again, say). `text` is the step as written, for the transcript.
struct Store {
    std::vector<host::StoreEntry> entries;
    std::string text;
};
/// Sets the screen's size in pixels; `text` is the value as written, for the transcript.
struct Screen {
    int width = 0;
    int height = 0;
    std::string text;
};
/// Writes what the objects show into the transcript; changes nothing.
struct Peek {
    std::vector<std::string> paths;
    bool pose = false;  // each line also gives the object's position and rotation
    /// With a value, one more line per component listing its declared fields and their values:
    /// every component's when empty, else only those of this type (or derived from it).
    std::optional<std::string> fields;
};
/// Writes a component's designer field (path and field given), or a field its type shares
/// (`target` is "Type.field", no field given), with a value written as level data writes it.
struct Set {
    std::string target;                    // an object path, or "Type.field" for a shared field
    std::optional<std::string> component;  // only components of this type (or derived)
    std::optional<std::string> field;      // absent: a shared (static) field
    nlohmann::json value;
};

}  // namespace steps

using Action = std::variant<steps::Call, steps::Click, steps::Key, steps::Axis, steps::Network,
                            steps::TimeScale, steps::SetActive, steps::Peek, steps::Press,
                            steps::Release, steps::WalkTo, steps::Store, steps::Screen, steps::Set>;

/// Visits an Action with one lambda per kind of step: std::visit(Overloaded{...}, action).
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// GCC deduces the lambdas' types from the aggregate by itself; clang 14 needs the guide.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

/// A network step's value and what it sets.
struct NetworkName {
    std::string_view name;
    host::Reachability reach;
};
inline constexpr NetworkName network_names[] = {
    {"none", host::Reachability::none},
    {"carrier", host::Reachability::carrier_data},
    {"wifi", host::Reachability::local_area},
};

/// One timed action of a scenario.
struct Step {
    double at = 0;      // real seconds since the start at which it applies
    std::string where;  // "steps[3]" for messages
    Action action;
};

/// A folder of files served over local HTTPS for the run, and the simulated time its transfers
/// take (see "Serving files" in docs/scenarios.md).
struct Serve {
    std::string folder;  // resolved against the scenario's folder
    std::string host;    // the host name the game's addresses use; the certificate holds it
    /// Simulated seconds from a transfer's start to its end, rounded up to whole frames (at
    /// least one); the run waits for the real transfer then.
    double latency = 0.1;
    double delay = 0;  // real seconds the server waits before each answer (a slow server)
    /// Real seconds a transfer may keep the run waiting for its answer before the run stops with
    /// an error; not a key of the file, generous enough for a slow server on a loaded machine.
    double wait_limit_seconds = 120;
    /// A path that answers otherwise than its file: an error status, or a stall (status 0).
    struct Answer {
        std::string path;
        int status = 0;
    };
    std::vector<Answer> answers;

    /// The frames a transfer takes at this frame time.
    [[nodiscard]] std::int64_t latency_frames(double frame_time) const;
};

struct Scenario {
    std::string file;
    std::string build_list;  // path, resolved against the scenario's folder
    int scene = 0;
    double frame_time = 1.0 / 50.0;
    double end = 0;  // run until this real time (at least past the last step)
    int load_frames = 6;
    std::vector<host::StoreEntry> store;  // the store before the start, by key
    std::vector<Setting> settings;        // over config.json beside the build list
    std::optional<steps::Screen> screen;  // the screen's size; the headless one's when absent
    std::optional<Serve> serve;           // files served for the run; none: offline
    std::vector<Step> steps;
};

struct RunOptions {
    std::string store_file;  // the SQLite store the progress lives in; empty: in memory
    /// The game's data folder (the picture cache); empty: a folder of the run's own, removed at
    /// its end.
    std::string data_folder;
    bool echo = false;  // the game's log copied to standard error as it happens
};

/// Runs the scenario and writes its transcript to out. Returns 0 on success, 1 when the level data
/// or a step is wrong (the reason goes to err). A step that cannot be applied ends the run: the
/// transcript up to it (its own line included) is still written, without the final state.
int run_scenario(const Scenario& s, std::ostream& out, std::ostream& err,
                 const RunOptions& options = {});

}  // namespace app
