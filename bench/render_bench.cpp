// One drawn frame of the house on day 1 at 1280 x 720 (the world through the player's camera,
// the HUD and the labels, glFinish included, into a hidden window's framebuffer under whatever
// OpenGL the display offers: Mesa's software renderer under xvfb-run), next to the logic frame
// alone (rt.step(0.02) on the same house) and to the floor of any frame: clearing 1280 x 720 and
// waiting for it.
//
// Counters: per_frame is seconds per frame (SI prefixes: "4m" is 4 ms); renderers the renderers
// drawn; logic_share, on the drawn frame, is the logic frame's time over the logic frame and the
// drawing together (measured in the same run, outside the timing). Without a display each is
// skipped with the reason. RENDER_BENCH_SCREENSHOT=FILE.png keeps the first drawn frame. The
// interface of the frame alone (layout and triangles) is measured without a display.
// The figures are wall-clock time: the software renderer draws on threads of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "bench/house_scene.hpp"
#include "core/GameManager.hpp"
#include "host/render/font.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/render/glyph_atlas.hpp"
#include "host/render/interface_batch.hpp"
#include "host/render/scene_contents.hpp"
#include "tests/gl_window.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kStep = 0.02;

struct House : bench_house::HouseScene {
    House() {
        if (!ok) return;
        // Day 1 in play: the story closed, the first chore under way.
        for (int i = 0; i < 5; ++i)
            rt->step(kStep);
        if (GameManager* gm = GameManager::Instance(*rt).get()) gm->Story_Ok();
        for (int i = 0; i < 60; ++i)
            rt->step(kStep);
    }
};

void per_frame(benchmark::State& state) {
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double seconds_of_logic(House& h, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        h.rt->step(kStep);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_Render_HouseFrame(benchmark::State& state) {
    host_test::GlWindow window(kWidth, kHeight);
    if (!window.ready()) return state.SkipWithError(window.why().c_str());
    House h;
    if (!h.ok) return state.SkipWithError("the house did not load");
    std::string error;
    auto drawer = host::render::FrameDrawer::create(host::render::default_font_file, error);
    if (!drawer) return state.SkipWithError(error.c_str());
    drawer->draw(*h.rt, kWidth, kHeight, {});  // the glyphs rendered once, as in play
    glFinish();
    if (const char* shot = std::getenv("RENDER_BENCH_SCREENSHOT"); shot && *shot)
        if (!host::render::save_screenshot(shot, kWidth, kHeight, error))
            return state.SkipWithError(error.c_str());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drawer->draw(*h.rt, kWidth, kHeight, {});
        glFinish();
    }
    const double drawing =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    per_frame(state);
    const double logic = seconds_of_logic(h, 200);
    state.counters["logic"] = logic;
    state.counters["logic_share"] = logic / (logic + drawing);
    host::render::SceneContents scene;
    host::render::gather_scene(*h.rt, scene);
    state.counters["renderers"] = static_cast<double>(scene.renderers.size());
    state.counters["camera"] = scene.camera ? 1 : 0;
}
BENCHMARK(BM_Render_HouseFrame)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

void BM_Render_LogicFrame(benchmark::State& state) {
    House h;
    if (!h.ok) return state.SkipWithError("the house did not load");
    for (auto _ : state)
        h.rt->step(kStep);
    per_frame(state);
}
BENCHMARK(BM_Render_LogicFrame)->Unit(benchmark::kMicrosecond)->MinTime(1)->UseRealTime();

// The floor: the frame cleared and waited for, nothing drawn.
void BM_Render_ClearFloor(benchmark::State& state) {
    host_test::GlWindow window(kWidth, kHeight);
    if (!window.ready()) return state.SkipWithError(window.why().c_str());
    for (auto _ : state) {
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    per_frame(state);
}
BENCHMARK(BM_Render_ClearFloor)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();

// The interface of that frame alone, no OpenGL: the widgets laid out and turned into triangles
// (every text fitted to its rectangle), beside its floor, the layout alone.
void BM_Render_HouseInterface(benchmark::State& state) {
    House h;
    if (!h.ok) return state.SkipWithError("the house did not load");
    std::string error;
    auto font = host::render::Font::open(host::render::default_font_file, error);
    if (!font) return state.SkipWithError(error.c_str());
    host::render::GlyphAtlas atlas(*font);
    host::render::InterfaceBatch batch(atlas);
    std::vector<host::render::Widget> widgets;
    for (auto _ : state) {
        host::render::lay_out_widgets(*h.rt, kWidth, kHeight, widgets);
        batch.build(widgets, nullptr, {});
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    per_frame(state);
    state.counters["widgets"] = static_cast<double>(widgets.size());
    state.counters["vertices"] = static_cast<double>(batch.vertices().size());
}
BENCHMARK(BM_Render_HouseInterface)->Unit(benchmark::kMicrosecond)->MinTime(1)->UseRealTime();

void BM_Render_HouseInterfaceLayoutFloor(benchmark::State& state) {
    House h;
    if (!h.ok) return state.SkipWithError("the house did not load");
    std::vector<host::render::Widget> widgets;
    for (auto _ : state) {
        host::render::lay_out_widgets(*h.rt, kWidth, kHeight, widgets);
        benchmark::DoNotOptimize(widgets.data());
    }
    per_frame(state);
}
BENCHMARK(BM_Render_HouseInterfaceLayoutFloor)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1)
    ->UseRealTime();

}  // namespace
