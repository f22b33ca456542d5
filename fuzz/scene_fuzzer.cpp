// Feeds arbitrary bytes to the level-data check like level_fuzzer, and then, when the check
// passes, plays the file: built as the one scene of a fresh headless game on Bullet physics and
// Recast navigation (the slots a run fills in), with the game's own build list loaded for its
// sprites, materials and templates, and stepped for a few frames. A value that the check lets
// through and that the game cannot take (a countdown, a mesh's cells, a pile of bodies) shows up
// here as a sanitizer report, a run too long or too large, where checking alone never runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data_paths.hpp"
#include "app/game_runtime.hpp"
#include "host/level/build_list.hpp"
#include "host/level/json_file.hpp"
#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/nav/recast_navigation.hpp"
#include "host/physics/bullet_world.hpp"
#include "host/platform/headless_platform.hpp"

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "scene_fuzzer: %s\n", why.c_str());
    std::abort();
}

// The frames each file is played for: enough for every Start, a physics step and the navigation
// mesh of the loaded scene, short enough to try many files.
constexpr int kFrames = 5;
constexpr double kFrame = 0.02;

std::string build_list_path() {
    std::string looked;
    auto build = app::find_data_file("build.json", app::DataPlaces::of_this_program(), looked);
    if (!build) fail("no build.json in " + looked);
    return build->string();
}

/// The fuzzed file as the game's only scene.
class OneScene final : public host::SceneSource {
public:
    OneScene(const host::LevelFile& file, host::LevelLinks links)
        : file_(file), links_(std::move(links)) {}
    [[nodiscard]] int scene_count() const override { return 1; }
    [[nodiscard]] std::string scene_name(int number) const override {
        return number == 0 ? "fuzz" : "";
    }
    bool prepare_scene(int number, host::Runtime&) override { return number == 0; }
    void build_scene(int, host::Runtime& runtime) override {
        std::vector<const host::ObjectDef*> roots;
        for (const host::ObjectDef& d : file_.roots)
            roots.push_back(&d);
        host::build_objects(runtime, file_, roots, nullptr, links_);
    }

private:
    const host::LevelFile& file_;
    host::LevelLinks links_;
};

/// A fresh game for one input, in the order the run's assembly keeps: what the runtime writes to
/// outlives it.
struct Game {
    host::HeadlessPlatform platform;
    host::BulletWorld physics;
    host::RecastNavigation navigation;
    host::BuildList list;
    std::unique_ptr<OneScene> scene;  // the source outlives the runtime that points at it
    std::unique_ptr<host::Runtime> runtime;

    explicit Game(const std::string& build) {
        host::Platform slots = platform.platform();
        slots.physics = &physics;
        slots.navigation = &navigation;
        runtime = app::make_game_runtime(slots);
        std::vector<host::Problem> problems;
        if (!list.load(build, *runtime, problems)) fail("the game's build list does not load");
    }
    ~Game() { runtime.reset(); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    [[nodiscard]] host::LevelContext context() {
        host::LevelContext c;
        c.types = &runtime->types();
        c.tags = &runtime->types().tags();
        c.has_template = [this](std::string_view n) { return list.find_template(n) != nullptr; };
        c.has_sprite = [this](std::string_view n) {
            return runtime->assets().sprite(n) != nullptr;
        };
        c.has_material = [this](std::string_view n) {
            return runtime->assets().material(n) != nullptr;
        };
        return c;
    }
};

const std::string* build = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    build = new std::string(build_list_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<host::Problem> problems;
    const std::optional<nlohmann::json> doc = host::parse_json_text(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", problems);
    // Template files are what level_fuzzer checks; only scenes are played.
    if (!doc || (doc->is_object() && doc->contains("templates"))) return 0;
    Game game(*build);
    const std::optional<host::LevelFile> file =
        host::parse_level(*doc, "fuzz.json", "objects", game.context(), problems);
    if (!file) {
        if (problems.empty()) fail("no definitions, yet no problem reported");
        return 0;
    }
    host::Runtime& rt = *game.runtime;
    game.scene = std::make_unique<OneScene>(
        *file, host::link_level(*file, rt,
                                [&](std::string_view n) { return game.list.find_template(n); }));
    rt.set_scene_source(game.scene.get());
    if (!rt.load_scene_now(0)) fail("a checked scene does not load");
    for (int i = 0; i < kFrames; ++i)
        rt.step(kFrame);
    return 0;
}
