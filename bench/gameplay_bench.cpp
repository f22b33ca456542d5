// One frame of the house during play: every component the gameplay scene holds, a chore running
// against the clock (the father's car key, with the countdown ticking and the highlight pulsing),
// next to the floor of one plain virtual call for each component that ticks.
//
// Counters: per_frame is seconds per frame (printed with SI prefixes: "12u" is 12 µs);
// ticking is the number of components in the per-frame tick phase.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <vector>

#include "bench/house_scene.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "host/level/build_list.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct House : bench_house::HouseScene {
    House() {
        if (!ok) return;
        // Day 1's second chore is timed: skip the first, close the story, let play settle.
        for (int i = 0; i < 5; ++i)
            rt->step(kFrame);
        GameManager* gm = GameManager::Instance(*rt).get();
        if (!gm) {
            ok = false;
            return;
        }
        gm->Story_Ok();
        gm->NextTask();
        gm->Story_Ok();
        for (int i = 0; i < 120; ++i)
            rt->step(kFrame);
    }
};

void BM_Gameplay_Frame(benchmark::State& state) {
    House h;
    if (!h.ok) {
        state.SkipWithError("the house did not load");
        return;
    }
    for (auto _ : state)
        h.rt->step(kFrame);
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ticking"] = static_cast<double>(h.rt->phase_size(host::Phase::tick));
    state.counters["objects"] = static_cast<double>(h.rt->handles().live_count());
    if (GameManager* gm = GameManager::Instance(*h.rt).get()) {
        state.counters["timed"] = gm->countdown.TimeBased ? 1 : 0;
        state.counters["playing"] = Game_Manager::Instance(*h.rt).IsPopup ? 0 : 1;
    }
}
// 3,000 frames are 50 s of play: the 0:59 countdown is still running at the last one.
BENCHMARK(BM_Gameplay_Frame)->Iterations(3000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The floor: one virtual call per ticking component of the house, as a plain loop.
namespace bench_floor {
class HouseBase {
public:
    virtual ~HouseBase() = default;
    virtual void tick() = 0;
};
class HouseProbe : public HouseBase {
public:
    void tick() override { ++ticks; }
    unsigned ticks = 0;
};
}  // namespace bench_floor

namespace {
void BM_Gameplay_Floor(benchmark::State& state) {
    House h;
    const std::size_t n = h.ok ? h.rt->phase_size(host::Phase::tick) : 1;
    std::vector<std::unique_ptr<bench_floor::HouseBase>> objects;
    for (std::size_t i = 0; i < n; ++i)
        objects.push_back(std::make_unique<bench_floor::HouseProbe>());
    for (auto _ : state)
        for (auto& o : objects)
            o->tick();
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ticking"] = static_cast<double>(n);
}
BENCHMARK(BM_Gameplay_Floor)->MinTime(0.5);
}  // namespace
