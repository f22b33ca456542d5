#pragma once
// Scenarios: a scripted, timed run of the game from a build list, printed as a transcript (every
// log line with its simulated time, then a dump of the final state). A scenario with its expected
// transcript is a test; a bug report with its scenario replays exactly. See docs/scenarios.md.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/runtime.hpp"

namespace app {

/// One timed action of a scenario.
struct Step {
    double at = 0;          // real seconds since the start at which it applies
    std::string where;      // "steps[3]" for messages
    nlohmann::json action;  // the step object as written
};

struct Scenario {
    std::string file;
    std::string build_list;  // path, resolved against the scenario's folder
    int scene = 0;
    double frame_time = 1.0 / 50.0;
    double end = 0;  // run until this real time (at least past the last step)
    int load_frames = 6;
    nlohmann::json store = nlohmann::json::object();
    nlohmann::json settings = nlohmann::json::object();  // over config.json beside the build list
    std::vector<Step> steps;
};

/// Reads and checks a scenario file; nullopt with the reasons appended to errors.
std::optional<Scenario> read_scenario(const std::string& file, std::vector<std::string>& errors);

/// Runs the scenario and writes its transcript to out. Returns 0 on success, 1 when the level data
/// or a step is wrong (the reason goes to err). The progress lives in memory, or in the SQLite
/// store at store_file when one is given (so that runs can go on from each other).
int run_scenario(const Scenario& s, std::ostream& out, std::ostream& err,
                 const std::string& store_file = {});

/// The final-state dump: store, active objects, widget texts and fills, playing audio, and what
/// the platform was asked (addresses opened, vibrations, quit).
nlohmann::ordered_json dump_state(host::Runtime& rt, const host::HeadlessPlatform& platform);

}  // namespace app
