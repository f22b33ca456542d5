// `chores check` of the game's build list, next to its floor: loading the same build list, which
// reads and checks every file it names. What lies between the two is the look at the screens:
// every scene built, each of its screens laid out at 1920 x 1080 and its buttons, texts and
// overlaps checked, the font opened and its glyphs rendered once. It should stay a small part of
// the whole, well under a second (about 0.1 s in the debug build).
//
//   Check_BuildList   check_level_files on data/build.json, screens and all
//   Check_LoadOnly    BuildList::load of the same list into a fresh runtime (the floor)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"

namespace {

const std::string build_list = CHORES_SOURCE_DIR "/data/build.json";

void BM_Check_BuildList(benchmark::State& state) {
    for (auto _ : state) {
        auto problems =
            host::check_level_files({build_list}, [] { return app::make_game_runtime(); });
        if (!problems.empty()) state.SkipWithError(problems.front().text().c_str());
        benchmark::DoNotOptimize(problems.data());
    }
}
BENCHMARK(BM_Check_BuildList)->Unit(benchmark::kMillisecond);

void BM_Check_LoadOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto rt = app::make_game_runtime();
        host::BuildList list;
        std::vector<host::Problem> problems;
        if (!list.load(build_list, *rt, problems))
            state.SkipWithError("the build list has problems");
        benchmark::DoNotOptimize(problems.data());
    }
}
BENCHMARK(BM_Check_LoadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
