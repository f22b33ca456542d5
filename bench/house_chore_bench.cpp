// A whole delivery chore played headless as fast as the machine goes: the scenario of the sister's
// headphones (data/scenarios/headphones.json: day 11, the story's OK, walks through two doorways
// to the headphones, picking them up, walking to the kitchen and dropping them, the level complete
// popup) through the app's scenario runner, one run per iteration: a fresh runtime on a
// BulletWorld, the store seeded, the shipped house loaded, every 0.02 s frame (physics, every
// component) until the end, the transcript and the final state written to a string. The run
// is checked against data/scenarios/headphones.expected, so the figure is of the chore really
// played.
//
// The floor is real time: a run takes as many seconds of play as the transcript's final "time".
// Counters: x_real_time is simulated seconds per wall-clock second (the target is at least 1,000);
// simulated is the seconds of play of one run; frames is its frames.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"

namespace {

const std::string kScenario = std::string(CHORES_SOURCE_DIR) + "/data/scenarios/headphones";

/// The seconds of play a transcript's final state shows; 0 without one.
double simulated_seconds(const std::string& transcript) {
    const auto at = transcript.find("# state\n");
    if (at == std::string::npos) return 0;
    const auto state = nlohmann::json::parse(transcript.substr(at + 8), nullptr, false);
    return state.is_object() && state.contains("time") && state["time"].is_number()
               ? state["time"].get<double>()
               : 0;
}

void BM_House_DeliveryChore(benchmark::State& state) {
    std::vector<std::string> errors;
    const auto scenario = app::read_scenario(kScenario + ".json", errors);
    std::ifstream expected_file(kScenario + ".expected", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(expected_file)),
                               std::istreambuf_iterator<char>());
    if (!scenario || expected.empty()) {
        state.SkipWithError("the headphones scenario or its expected transcript did not read");
        return;
    }
    std::string transcript;
    int code = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        code = app::run_scenario(*scenario, out, err);
        transcript = std::move(out).str();
        benchmark::DoNotOptimize(transcript.data());
    }
    if (code != 0 || transcript != expected) {
        state.SkipWithError("the run did not play the chore as its expected transcript says");
        return;
    }
    const double simulated = simulated_seconds(transcript);
    state.counters["x_real_time"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["simulated"] = simulated;
    state.counters["frames"] = simulated / scenario->frame_time;
}
BENCHMARK(BM_House_DeliveryChore)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

}  // namespace
