// The bot playing the game's days headless, as `chores bot` does: the days of one member's
// household in one game after another on one thread, and both members' days shared out over four
// threads; beside them the floor, an empty runtime's frames for the same simulated time.
//
// A day the bot cannot yet play stops its run: the figures are for the days it got through (and
// the day it stopped on), and `days` says how many were finished. BOT_BENCH_DAYS sets the days
// asked for (default 100).
//
// Counters: days finished; wall_s the run's wall-clock seconds; x_real_time simulated seconds per
// wall second; peak_MB the process's peak resident memory so far (getrusage), and per_game_MB
// that shared by the games that ran at once.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/bot.hpp"
#include "host/runtime.hpp"

namespace {

const std::string game_build = CHORES_SOURCE_DIR "/data/build.json";
constexpr double kFrame = 1.0 / 50.0;

int days_asked() {
    const char* d = std::getenv("BOT_BENCH_DAYS");
    const int n = d ? std::atoi(d) : 0;
    return n > 0 ? n : 100;
}

double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The simulated seconds the last bot run reached: the floor steps as many.
double simulated_reached = 0;

void play(benchmark::State& state, const char* mode, int jobs, int games_at_once) {
    app::BotOptions options;
    options.build_list = game_build;
    options.days = days_asked();
    options.mode = mode;
    options.jobs = jobs;
    app::BotTotals totals;
    double wall = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        app::run_bot(options, out, err, &totals);
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    simulated_reached = totals.simulated;
    state.counters["days"] = totals.days;
    state.counters["simulated_s"] = totals.simulated;
    state.counters["wall_s"] = wall;
    state.counters["x_real_time"] = wall > 0 ? totals.simulated / wall : 0;
    state.counters["peak_MB"] = peak_mb();
    state.counters["per_game_MB"] = peak_mb() / games_at_once;
}

void BM_Bot_OneMemberOneThread(benchmark::State& state) {
    play(state, "Mother", 1, 1);
}
BENCHMARK(BM_Bot_OneMemberOneThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The floor: an empty runtime stepped through the simulated time the run above reached.
void BM_Bot_Floor_EmptyFrames(benchmark::State& state) {
    const auto frames = static_cast<long>(simulated_reached / kFrame);
    double wall = 0;
    for (auto _ : state) {
        host::Runtime rt;
        const auto start = std::chrono::steady_clock::now();
        for (long f = 0; f < frames; ++f)
            rt.step(kFrame);
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["wall_s"] = wall;
    state.counters["x_real_time"] = wall > 0 ? simulated_reached / wall : 0;
}
BENCHMARK(BM_Bot_Floor_EmptyFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Bot_BothMembersFourThreads(benchmark::State& state) {
    play(state, "all", 4, 4);
}
BENCHMARK(BM_Bot_BothMembersFourThreads)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
