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
//
// Each is measured twice: with every sprite a placeholder, and with every sprite drawn from an
// atlas (the "Atlas" cases; their counter atlas_over_placeholder is the time over the
// placeholders' in the same run). The atlases are the build's when they hold the house's
// sprites, else flat pictures of every build list sprite's size made for the run, one atlas for
// each folder of their picture files (the Panel and Button sliced), so the cost is measured
// before any art exists. atlas_disk and atlas_memory
// are the atlas pictures' bytes as PNG files and as the textures drawn (mipmaps included).
// The figures are wall-clock time: the software renderer draws on threads of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bench/house_scene.hpp"
#include "core/GameManager.hpp"
#include "host/art/atlas_sheet.hpp"
#include "host/art/sprite_atlases.hpp"
#include "host/image/image_codec.hpp"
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

/// The atlases the "Atlas" cases draw from: the build's, when they hold every sprite of rt's
/// build list, else flat ones made once for the run in a temporary folder.
const std::string& bench_atlases(host::Runtime& rt) {
    static const std::string folder = [&] {
        namespace art = host::art;
        art::SpriteAtlases built;
        std::string error;
        if (built.load(art::default_atlas_folder(), error) && !built.empty()) {
            bool all = true;
            for (const auto& [name, sprite] : rt.assets().sprites())
                all = all && built.find(name).sprite;
            if (all) return art::default_atlas_folder();
        }
        const auto dir = std::filesystem::temp_directory_path() /
                         ("chores-bench-atlases-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // Gone when the run ends.
        static const struct Removed {
            std::filesystem::path dir;
            ~Removed() {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        } removed{dir};
        // One atlas for each folder of the build list's picture files, as the art is laid out.
        std::map<std::string, art::AtlasSheet> sheets;
        for (const auto& [name, sprite] : rt.assets().sprites()) {
            const auto folder = std::filesystem::path(sprite->file).parent_path().filename();
            art::AtlasSheet& sheet = sheets[folder.empty() ? "other" : folder.string()];
            art::SheetSprite s;
            s.name = name;
            s.width = sprite->width;
            s.height = sprite->height;
            if (name == "Panel" || name == "Button")
                std::fill(std::begin(s.slice), std::end(s.slice), 30.0f);
            sheet.sprites.push_back(s);
        }
        nlohmann::json index = {{"atlases", nlohmann::json::array()}};
        for (auto& [atlas, sheet] : sheets) {
            sheet.name = atlas;
            index["atlases"].push_back(atlas);
            std::vector<art::PixelRect> sizes;
            for (const art::SheetSprite& s : sheet.sprites)
                sizes.push_back({0, 0, s.width, s.height});
            const art::Packing packing = art::pack_rectangles(sizes);
            for (int k = 0; k < 2; ++k) {
                const int scale = art::atlas_scales[k];
                host::Picture page;
                page.width = sheet.width[k] = packing.width * scale;
                page.height = sheet.height[k] = packing.height * scale;
                page.rgba.assign(static_cast<std::size_t>(page.width) * page.height * 4, 200);
                for (std::size_t i = 0; i < sheet.sprites.size(); ++i) {
                    const art::PixelRect& r = packing.rects[i];
                    sheet.sprites[i].at[k] = {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
                }
                std::vector<std::uint8_t> png;
                if (!host::encode_png(page, png, error)) return std::string();
                std::ofstream(dir / art::picture_file_name(sheet.name, k), std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()),
                           static_cast<std::streamsize>(png.size()));
            }
            std::ofstream(dir / art::sheet_file_name(sheet.name)) << art::sheet_json(sheet).dump();
        }
        std::ofstream(dir / art::atlas_index_file) << index.dump();
        return dir.string();
    }();
    return folder;
}

/// The atlas pictures' bytes on disk, and in memory as the textures of those a frame drew.
void atlas_counters(benchmark::State& state, const std::string& folder,
                    const std::vector<host::render::UiRun>& runs) {
    host::art::SpriteAtlases atlases;
    std::string error;
    if (!atlases.load(folder, error)) return;
    double disk = 0, memory = 0;
    std::set<int> drawn;
    for (const auto& r : runs)
        if (r.picture >= 0) drawn.insert(r.picture);
    for (std::size_t s = 0; s < atlases.sheets().size(); ++s)
        for (int k = 0; k < 2; ++k) {
            const auto& sheet = atlases.sheets()[s];
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(
                std::filesystem::path(folder) / host::art::picture_file_name(sheet.name, k), ec);
            if (!ec) disk += static_cast<double>(bytes);
            if (drawn.count(static_cast<int>(s) * 2 + k))
                memory += 4.0 * sheet.width[k] * sheet.height[k] * 4 / 3;
        }
    state.counters["atlas_disk"] =
        benchmark::Counter(disk, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["atlas_memory"] =
        benchmark::Counter(memory, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

/// The seconds a frame took in the placeholders' case, for the atlas case after it to compare.
double placeholder_frame = 0, placeholder_interface = 0;

void house_frame(benchmark::State& state, bool atlases) {
    host_test::GlWindow window(kWidth, kHeight);
    if (!window.ready()) return state.SkipWithError(window.why().c_str());
    House h;
    if (!h.ok) return state.SkipWithError("the house did not load");
    std::string error;
    auto font = host::render::Font::open(host::render::default_font_file, error);
    if (!font) return state.SkipWithError(error.c_str());
    const std::string folder = atlases ? bench_atlases(*h.rt) : std::string();
    auto drawer = host::render::FrameDrawer::create(std::move(font), folder, error);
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
    if (!atlases) placeholder_frame = drawing;
    if (atlases && placeholder_frame > 0)
        state.counters["atlas_over_placeholder"] = drawing / placeholder_frame;
    const double logic = seconds_of_logic(h, 200);
    state.counters["logic"] = logic;
    state.counters["logic_share"] = logic / (logic + drawing);
    host::render::SceneContents scene;
    host::render::gather_scene(*h.rt, scene);
    state.counters["renderers"] = static_cast<double>(scene.renderers.size());
    state.counters["camera"] = scene.camera ? 1 : 0;
}
void BM_Render_HouseFrame(benchmark::State& state) {
    house_frame(state, false);
}
void BM_Render_HouseFrameAtlas(benchmark::State& state) {
    house_frame(state, true);
}
BENCHMARK(BM_Render_HouseFrame)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_Render_HouseFrameAtlas)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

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
void house_interface(benchmark::State& state, bool with_atlases) {
    House h;
    if (!h.ok) return state.SkipWithError("the house did not load");
    std::string error;
    auto font = host::render::Font::open(host::render::default_font_file, error);
    if (!font) return state.SkipWithError(error.c_str());
    host::render::GlyphAtlas atlas(*font);
    host::art::SpriteAtlases atlases;
    const std::string folder = with_atlases ? bench_atlases(*h.rt) : std::string();
    if (!atlases.load(folder, error)) return state.SkipWithError(error.c_str());
    host::render::InterfaceBatch batch(atlas, &atlases);
    std::vector<host::render::Widget> widgets;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        host::render::lay_out_widgets(*h.rt, kWidth, kHeight, widgets);
        batch.build(widgets, nullptr, {});
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    per_frame(state);
    state.counters["widgets"] = static_cast<double>(widgets.size());
    state.counters["vertices"] = static_cast<double>(batch.vertices().size());
    if (!with_atlases) placeholder_interface = seconds;
    if (with_atlases) {
        if (placeholder_interface > 0)
            state.counters["atlas_over_placeholder"] = seconds / placeholder_interface;
        std::size_t drawn = 0;
        for (const auto& r : batch.runs())
            drawn += r.picture >= 0;
        state.counters["picture_runs"] = static_cast<double>(drawn);
        state.counters["runs"] = static_cast<double>(batch.runs().size());
        atlas_counters(state, folder, batch.runs());
    }
}
void BM_Render_HouseInterface(benchmark::State& state) {
    house_interface(state, false);
}
void BM_Render_HouseInterfaceAtlas(benchmark::State& state) {
    house_interface(state, true);
}
BENCHMARK(BM_Render_HouseInterface)->Unit(benchmark::kMicrosecond)->MinTime(1)->UseRealTime();
BENCHMARK(BM_Render_HouseInterfaceAtlas)->Unit(benchmark::kMicrosecond)->MinTime(1)->UseRealTime();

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
