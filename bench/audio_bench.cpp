// The tone mixer's cost for one callback's worth of sound (1024 stereo frames) with 1, 4 and 16
// voices (the cap) sounding, next to the floor: the same buffer filled by a bare loop of one
// std::sin per frame. The mixer's figure over the floor's is what its voices, envelopes, volumes
// and clipping cost beyond writing one tone.
//
// Counters: per_frame is seconds per stereo frame mixed (SI prefixes: "2n" is 2 ns); the audio
// thread has 1 / 48000 s (about 21 us) per frame at 48 kHz.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "host/audio/tone_mixer.hpp"

namespace {

constexpr int kRate = 48000;
constexpr std::size_t kFrames = 1024;

void set_counters(benchmark::State& state) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(kFrames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Loops, so the voices sound for as long as the benchmark runs.
void BM_ToneMixer(benchmark::State& state) {
    host::audio::ToneMixer mixer(kRate);
    mixer.set_listener_volume(0.8f);
    for (std::int64_t v = 0; v < state.range(0); ++v)
        mixer.apply({host::audio::ToneCommand::Kind::loop, static_cast<std::uint64_t>(v + 1),
                     220.0f + 55.0f * static_cast<float>(v), 0.7f});
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        mixer.mix(out, 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    set_counters(state);
}
BENCHMARK(BM_ToneMixer)->Arg(1)->Arg(4)->Arg(16);

// The floor: one sine, written to both channels, nothing else.
void BM_BareSine(benchmark::State& state) {
    std::vector<float> out(2 * kFrames);
    const double step = 2 * std::numbers::pi * 440.0 / kRate;
    double phase = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFrames; ++i) {
            const float s = 0.3f * static_cast<float>(std::sin(phase));
            out[2 * i] = s;
            out[2 * i + 1] = s;
            phase += step;
        }
        phase = std::fmod(phase, 2 * std::numbers::pi);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    set_counters(state);
}
BENCHMARK(BM_BareSine);

}  // namespace
