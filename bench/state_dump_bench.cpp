// The final-state dump of a scenario against the size of the store, next to its floor: the
// store's own sorted list of entries, which the dump starts from. The dump is built and printed
// as `chores run` prints it. Its cost stays a small multiple of the floor's at every size, and
// grows as the floor's sort does; the complexity lines give the fitted growth of each. (When the
// dump set its keys one by one through ordered_json, it grew with the square of the keys: 65,536
// took 10 s in the release build, against 40 ms now.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/game_runtime.hpp"
#include "app/state_dump.hpp"
#include "host/platform/headless_platform.hpp"

namespace {

// A runtime on a headless platform whose store holds n keys.
struct Stored {
    host::HeadlessPlatform platform;
    std::unique_ptr<host::Runtime> rt = app::make_game_runtime(platform.platform());

    explicit Stored(benchmark::IterationCount n) {
        for (benchmark::IterationCount i = 0; i < n; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "chore.%07d.times_done", static_cast<int>(i));
            platform.store.set_int(key, static_cast<int>(i));
        }
    }
};

void BM_DumpState_Store(benchmark::State& state) {
    Stored s(state.range(0));
    for (auto _ : state) {
        std::string text = app::dump_state(*s.rt, s.platform).dump(2);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_DumpState_Floor_StoreEntries(benchmark::State& state) {
    Stored s(state.range(0));
    for (auto _ : state) {
        auto entries = s.rt->store().entries();
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_DumpState_Store)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DumpState_Floor_StoreEntries)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
