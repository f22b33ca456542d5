// The frame's per-object costs next to their floors.
//
// Dispatch: 10,000 live components whose on_tick bumps a counter, measured as one whole frame of
// a runtime that holds nothing else (every other phase empty), against a plain loop of virtual
// calls over 10,000 small heap objects, and against the same plain loop over the runtime's own
// 10,000 components (same calls, same memory: what is left is the runtime's own dispatch).
// Routines: 10,000 routines that wait and are not due, then 10,000 that resume every frame (by a
// frame wait and by a zero-second wait), against a bare loop resuming 10,000 coroutine handles.
// An empty runtime's frame is given too: the fixed cost that every per-object figure includes.
//
// Counters: per_component / per_routine / per_resume are seconds per item (printed with SI
// prefixes, so "1.5n" is 1.5 ns); allocs_per_frame counts global operator new calls made during
// the measured frames, averaged per frame.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "host/object.hpp"
#include "host/routine.hpp"
#include "host/runtime.hpp"

namespace {

constexpr int kCount = 10'000;
constexpr double kFrame = 1.0 / 60.0;

// ---- dispatch ----

class TickProbe final : public host::Component {
public:
    void on_tick() override { ++ticks; }
    std::uint64_t ticks = 0;
};

}  // namespace

// The floor: what a frame's tick phase would cost as nothing but one virtual call per object.
// Outside the anonymous namespace, not final, and with a second implementation that is really
// made, so that the compiler cannot turn the loop's calls into direct ones.
namespace bench_floor {
class BareBase {
public:
    virtual ~BareBase() = default;
    virtual void tick() = 0;
};
class BareProbe : public BareBase {
public:
    void tick() override { ++ticks; }
    std::uint64_t ticks = 0;
};
class BareOther : public BareBase {
public:
    void tick() override { ticks += 2; }
    std::uint64_t ticks = 0;
};
}  // namespace bench_floor

namespace {

using bench_floor::BareBase;
using bench_floor::BareProbe;

void set_per_item(benchmark::State& state, const char* name, int items) {
    state.counters[name] = benchmark::Counter(
        items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * items);
}

void set_allocs_per_frame(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocation_count() - before),
                           benchmark::Counter::kAvgIterations);
}

void BM_Dispatch_BareVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<BareBase>> owned;
    std::vector<BareBase*> items;
    for (int i = 0; i < kCount; ++i) {
        owned.push_back(std::make_unique<BareProbe>());
        items.push_back(owned.back().get());
    }
    // One object of the other kind, ticked outside the measurement.
    auto other = std::make_unique<bench_floor::BareOther>();
    BareBase* odd = other.get();
    benchmark::DoNotOptimize(odd);
    odd->tick();
    benchmark::DoNotOptimize(items.data());
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        for (BareBase* b : items)
            b->tick();
        benchmark::ClobberMemory();
    }
    set_allocs_per_frame(state, allocs);
    set_per_item(state, "per_component", kCount);
}

void BM_Dispatch_RuntimeTick(benchmark::State& state) {
    host::Runtime rt;
    rt.types().add<TickProbe>("TickProbe");
    std::vector<TickProbe*> probes;
    for (int i = 0; i < kCount; ++i) {
        host::Object& o = rt.create_object("probe" + std::to_string(i));
        probes.push_back(&o.add_component<TickProbe>());
    }
    rt.step(kFrame);  // the start phase: every probe joins the tick phase
    if (rt.phase_size(host::Phase::tick) != static_cast<std::size_t>(kCount)) {
        state.SkipWithError("probes did not join the tick phase");
        return;
    }
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state)
        rt.step(kFrame);
    set_allocs_per_frame(state, allocs);
    set_per_item(state, "per_component", kCount);
    if (probes.front()->ticks != static_cast<std::uint64_t>(state.iterations()) + 1)
        state.SkipWithError("probes did not tick once per frame");
}

// A second floor: the same plain loop of virtual calls, but over the runtime's own 10,000
// components where they lie in memory. What the runtime adds over this is its own dispatch; what
// this adds over the loop above is where components and their fields sit.
void BM_Dispatch_BareLoopOverRuntimeComponents(benchmark::State& state) {
    host::Runtime rt;
    rt.types().add<TickProbe>("TickProbe");
    std::vector<host::Component*> items;
    for (int i = 0; i < kCount; ++i) {
        host::Object& o = rt.create_object("probe" + std::to_string(i));
        items.push_back(&o.add_component<TickProbe>());
    }
    benchmark::DoNotOptimize(items.data());
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        for (host::Component* c : items)
            c->on_tick();
        benchmark::ClobberMemory();
    }
    set_allocs_per_frame(state, allocs);
    set_per_item(state, "per_component", kCount);
}

// The fixed cost of a frame of a runtime holding nothing.
void BM_Frame_EmptyRuntime(benchmark::State& state) {
    host::Runtime rt;
    rt.step(kFrame);
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state)
        rt.step(kFrame);
    set_allocs_per_frame(state, allocs);
}

// ---- timed routines ----

class Sleeper final : public host::Component {
public:
    host::Routine wait_long() {
        for (;;) {
            co_await host::wait_seconds(1000.0);
            ++resumes;
        }
    }
    host::Routine each_frame() {
        for (;;) {
            co_await host::next_frame();
            ++resumes;
        }
    }
    host::Routine zero_wait() {
        for (;;) {
            co_await host::wait_seconds(0.0);
            ++resumes;
        }
    }
    std::uint64_t resumes = 0;
};

enum class Wait { long_wait, next_frame, zero_seconds };

struct RoutineWorld {
    host::Runtime rt;
    std::vector<Sleeper*> sleepers;

    explicit RoutineWorld(Wait wait) {
        rt.types().add<Sleeper>("Sleeper");
        sleepers.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            host::Object& o = rt.create_object("sleeper" + std::to_string(i));
            Sleeper& s = o.add_component<Sleeper>();
            switch (wait) {
                case Wait::long_wait:
                    s.start_routine(s.wait_long());
                    break;
                case Wait::next_frame:
                    s.start_routine(s.each_frame());
                    break;
                case Wait::zero_seconds:
                    s.start_routine(s.zero_wait());
                    break;
            }
            sleepers.push_back(&s);
        }
        // Two frames so that every heap and list has reached its steady size.
        rt.step(kFrame);
        rt.step(kFrame);
    }
    [[nodiscard]] std::uint64_t resumes() const {
        std::uint64_t n = 0;
        for (const Sleeper* s : sleepers)
            n += s->resumes;
        return n;
    }
};

void BM_Routines_Waiting(benchmark::State& state) {
    RoutineWorld w(Wait::long_wait);
    if (w.rt.routines().count() != static_cast<std::size_t>(kCount)) {
        state.SkipWithError("routines did not start");
        return;
    }
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state)
        w.rt.step(kFrame);
    set_allocs_per_frame(state, allocs);
    set_per_item(state, "per_routine", kCount);
    // The fixed iteration count keeps game time under the 1000 s wait: none may have resumed.
    if (w.resumes() != 0) state.SkipWithError("a waiting routine resumed");
}

void resume_case(benchmark::State& state, Wait wait) {
    RoutineWorld w(wait);
    const std::uint64_t before = w.resumes();
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state)
        w.rt.step(kFrame);
    set_allocs_per_frame(state, allocs);
    set_per_item(state, "per_resume", kCount);
    const std::uint64_t made = w.resumes() - before;
    if (made != static_cast<std::uint64_t>(state.iterations()) * kCount)
        state.SkipWithError("routines did not resume once per frame");
}

void BM_Routines_ResumeNextFrame(benchmark::State& state) {
    resume_case(state, Wait::next_frame);
}
void BM_Routines_ResumeZeroSeconds(benchmark::State& state) {
    resume_case(state, Wait::zero_seconds);
}

// The floor of one resume: a bare coroutine that suspends in a loop, resumed straight from a
// vector of handles.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask bare_loop(std::uint64_t* resumes) {
    for (;;) {
        co_await std::suspend_always{};
        ++*resumes;
    }
}

void BM_Routines_BareResumeLoop(benchmark::State& state) {
    std::vector<std::uint64_t> resumes(kCount, 0);
    std::vector<std::coroutine_handle<BareTask::promise_type>> handles;
    for (int i = 0; i < kCount; ++i) {
        handles.push_back(bare_loop(&resumes[static_cast<std::size_t>(i)]).handle);
        handles.back().resume();  // up to the first suspension
    }
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        for (auto h : handles)
            h.resume();
        benchmark::ClobberMemory();
    }
    set_allocs_per_frame(state, allocs);
    set_per_item(state, "per_resume", kCount);
    for (auto h : handles)
        h.destroy();
}

}  // namespace

BENCHMARK(BM_Dispatch_BareVirtualLoop)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Dispatch_RuntimeTick)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Dispatch_BareLoopOverRuntimeComponents)
    ->MinTime(0.2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame_EmptyRuntime)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
// 50,000 frames of 1/60 s are 833 s of game time: the 1000 s waits never come due.
BENCHMARK(BM_Routines_Waiting)->Iterations(50'000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Routines_ResumeNextFrame)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Routines_ResumeZeroSeconds)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Routines_BareResumeLoop)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
