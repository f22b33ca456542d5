// The HUD map's cost per drawn frame, next to a bare lower bound.
//
// BM_MiniMap_Frame: the shipped house (data/build.json, scene 1) on day 1 in play, the story's OK
// pressed, its three markers shown (one in the kitchen, one in the kid's room, one far outside
// the house, on the rim); each iteration draws the map into its HUD rectangle at 1280 x 720 as
// the interface pass does: the markers gathered from the world, the eight rooms' floors read and
// clipped, the doorways, the pips and the player, into an emptied interface batch.
// BM_MiniMap_GatherPips: the pips' share of that: the markers gathered from the world alone.
// BM_MiniMap_BareRects: the floor of that work: the same number of triangles, already worked out,
// written into the same emptied batch (what any drawing of that map must at least do).
//
// Counters: per_frame is seconds per frame (SI prefixes: "4u" is 4 microseconds), vertices the
// triangles' corners written, pips the markers shown.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/house_scene.hpp"
#include "core/GameManager.hpp"
#include "host/packages/minimap.hpp"
#include "host/packages/minimap_view.hpp"
#include "host/render/font.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/render/glyph_atlas.hpp"
#include "host/render/interface_batch.hpp"
#include "host/render/minimap_drawing.hpp"
#include "host/render/minimap_layout.hpp"
#include "host/render/minimap_pips.hpp"
#include "host/render/widget_layout.hpp"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
namespace render = host::render;

struct MapInPlay : bench_house::HouseScene {
    std::unique_ptr<render::Font> font;
    std::unique_ptr<render::GlyphAtlas> atlas;
    std::unique_ptr<render::InterfaceBatch> batch;
    const host::MiniMap* map = nullptr;
    host::Rect rect;
    std::string why;

    MapInPlay() {
        if (!ok) {
            why = "the house did not load";
            return;
        }
        for (int i = 0; i < 5; ++i)
            rt->step(0.02);
        if (GameManager* gm = GameManager::Instance(*rt).get()) gm->Story_Ok();
        for (int i = 0; i < 60; ++i)
            rt->step(0.02);
        const host::Vec3 places[] = {{8, 0, -4}, {-8, 0, 5.5f}, {40, 0, -30}};
        for (int i = 0; i < 3; ++i) {
            host::Object* o = rt->find("House/MapMarkers/Marker_" + std::to_string(i));
            auto* item = o ? o->get_component<host::MiniMapItem>() : nullptr;
            if (!item) {
                fail("the house has no marker " + std::to_string(i));
                return;
            }
            o->transform().set_position(places[i]);
            item->Show();
        }
        host::Object* o = rt->find("Canvas/HUD");
        map = o ? o->get_component<host::MiniMap>() : nullptr;
        const auto widgets = render::lay_out_widgets(*rt, kWidth, kHeight);
        const render::Widget* w = o ? render::widget_of(widgets, o) : nullptr;
        if (!map || !w) {
            fail("the HUD has no map in play");
            return;
        }
        rect = render::map_window_rect(w->window_rect, o->rect, w->scale, map->rect);
        font = render::Font::open(render::default_font_file, why);
        if (!font) {
            fail(why);
            return;
        }
        atlas = std::make_unique<render::GlyphAtlas>(*font);
        batch = std::make_unique<render::InterfaceBatch>(*atlas);
    }
    void fail(std::string reason) {
        ok = false;
        why = std::move(reason);
    }
};

void per_frame(benchmark::State& state) {
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MiniMap_Frame(benchmark::State& state) {
    MapInPlay h;
    if (!h.ok) return state.SkipWithError(h.why.c_str());
    std::vector<render::MapPip> pips;
    for (auto _ : state) {
        h.batch->build({}, nullptr, {});
        render::add_minimap(*h.batch, h.rect, *h.map, pips);
        benchmark::DoNotOptimize(h.batch->vertices().data());
    }
    per_frame(state);
    state.counters["vertices"] = static_cast<double>(h.batch->vertices().size());
    state.counters["pips"] = static_cast<double>(pips.size());
}
BENCHMARK(BM_MiniMap_Frame)->Unit(benchmark::kMicrosecond)->MinTime(1);

// The pips' part of BM_MiniMap_Frame alone: the markers looked for through the whole world.
void BM_MiniMap_GatherPips(benchmark::State& state) {
    MapInPlay h;
    if (!h.ok) return state.SkipWithError(h.why.c_str());
    std::vector<render::MapPip> pips;
    for (auto _ : state) {
        render::gather_minimap_pips(*h.map, pips);
        benchmark::DoNotOptimize(pips.data());
    }
    per_frame(state);
    state.counters["pips"] = static_cast<double>(pips.size());
}
BENCHMARK(BM_MiniMap_GatherPips)->Unit(benchmark::kMicrosecond)->MinTime(1);

void BM_MiniMap_BareRects(benchmark::State& state) {
    MapInPlay h;
    if (!h.ok) return state.SkipWithError(h.why.c_str());
    std::vector<render::MapPip> pips;
    h.batch->build({}, nullptr, {});
    render::add_minimap(*h.batch, h.rect, *h.map, pips);
    const std::vector<render::UiVertex> drawn = h.batch->vertices();
    for (auto _ : state) {
        h.batch->build({}, nullptr, {});
        for (std::size_t i = 0; i + 2 < drawn.size(); i += 3) {
            const auto& a = drawn[i];
            const auto& b = drawn[i + 1];
            const auto& c = drawn[i + 2];
            h.batch->add_triangle(a.x, a.y, b.x, b.y, c.x, c.y,
                                  {a.colour[0], a.colour[1], a.colour[2], a.colour[3]});
        }
        benchmark::DoNotOptimize(h.batch->vertices().data());
    }
    per_frame(state);
    state.counters["vertices"] = static_cast<double>(h.batch->vertices().size());
}
BENCHMARK(BM_MiniMap_BareRects)->Unit(benchmark::kMicrosecond)->MinTime(1);

}  // namespace
