// Loading a 10,000-object scene, next to the JSON library's own parse of the same text.
//
// The scene is generated once into a temp file: 1,000 root objects of 10 objects each (a root and
// 9 children), every object with a name, an id and a position, a Text (string, int, colour) and,
// on every other object, a LevelProbe (int, float, string, and a reference to another object's id,
// half of them forward references).
//
//   Load_LibraryParse   nlohmann::json::parse of the text in memory (the floor)
//   Load_Parse          ours: read the file, parse it, check it into definitions
//   Load_ReadFile       the read and parse part of that alone (read_json_file)
//   Load_CheckOnly      the check part alone (parse_level of an already parsed document)
//   Load_Build          build_objects + activate every root, into a fresh runtime each iteration
//                       (the definitions are checked and linked beforehand, as a build list does)
//   Load_Instances      read, parse and check the same 10,000 objects written as 1,000 instances of
//                       one piece of 10 objects (a root and 9 children, references inside it),
//                       each with its own name, position and an override of its root's Text:
//                       per_object next to Load_Parse's is what placing pieces costs
//   Load_CheckProblems  the check of the same scene with problems on every object (an unknown
//                       key, an int field that does not fit, one id shared by all, so that every
//                       reference misses): 34,999 problems, of which 1,000 are listed. Next to
//                       Load_CheckOnly it shows what reporting costs: a small multiple of it
//
// per_object is seconds per object (printed with SI prefixes: "1.5u" is 1.5 us);
// allocs_per_object counts global operator new calls per object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "alloc_counter.hpp"
#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/level/piece_library.hpp"
#include "host/object.hpp"
#include "host/runtime.hpp"
#include "host/type_registry.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kRoots = 1'000;
constexpr int kChildren = 9;
constexpr int kObjects = kRoots * (1 + kChildren);

class LevelProbe final : public host::Component {
public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    host::Ref<host::Object> target;

    static void describe(host::TypeBuilder<LevelProbe>& t) {
        t.field("count", &LevelProbe::count);
        t.field("speed", &LevelProbe::speed);
        t.field("label", &LevelProbe::label);
        t.field("target", &LevelProbe::target);
    }
};

nlohmann::json make_object(int n) {
    nlohmann::json o;
    o["name"] = "Item" + std::to_string(n);
    o["id"] = "obj" + std::to_string(n);
    o["position"] = {static_cast<float>(n % 97) * 0.5f, static_cast<float>(n % 13), -1.25f};
    nlohmann::json comps = nlohmann::json::array();
    comps.push_back({{"type", "Text"},
                     {"text", "Chore number " + std::to_string(n)},
                     {"font_size", 18 + n % 10},
                     {"color", {1.0, 0.5, 0.25, 1.0}}});
    if (n % 2 == 0) {
        // Even objects point forward half the time, backward otherwise (wrapping around).
        const int other = (n % 4 == 0) ? (n + 7) % kObjects : (n + kObjects - 3) % kObjects;
        comps.push_back({{"type", "LevelProbe"},
                         {"count", n},
                         {"speed", 0.75 + n % 5},
                         {"label", "probe-" + std::to_string(n)},
                         {"target", "obj" + std::to_string(other)}});
    }
    o["components"] = std::move(comps);
    return o;
}

std::string make_scene_text() {
    nlohmann::json objects = nlohmann::json::array();
    int n = 0;
    for (int r = 0; r < kRoots; ++r) {
        nlohmann::json root = make_object(n++);
        nlohmann::json children = nlohmann::json::array();
        for (int c = 0; c < kChildren; ++c)
            children.push_back(make_object(n++));
        root["children"] = std::move(children);
        objects.push_back(std::move(root));
    }
    return nlohmann::json{{"objects", std::move(objects)}}.dump(2);
}

/// The generated scene, as text and as a temp file, made once for every case.
struct Scene {
    std::string text;
    std::string path;

    Scene() : text(make_scene_text()) {
        path = (fs::temp_directory_path() /
                ("chores-level-bench-" + std::to_string(getpid()) + ".json"))
                   .string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Scene() {
        std::error_code ec;
        fs::remove(path, ec);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

const Scene& scene() {
    static const Scene s;
    return s;
}

/// The same objects as instances: a piece of one root and its children, placed kRoots times.
struct PieceScene {
    std::filesystem::path folder;
    std::string path;

    PieceScene()
        : folder(fs::temp_directory_path() /
                 ("chores-level-bench-pieces-" + std::to_string(getpid()))) {
        fs::create_directories(folder);
        nlohmann::json root = make_object(0);
        nlohmann::json children = nlohmann::json::array();
        for (int c = 1; c <= kChildren; ++c)
            children.push_back(make_object(c));
        root["children"] = std::move(children);
        // References stay inside the piece: each names an object of the same copy.
        std::vector<nlohmann::json*> todo{&root};
        while (!todo.empty()) {
            nlohmann::json& o = *todo.back();
            todo.pop_back();
            for (nlohmann::json& c : o["components"])
                if (c.contains("target"))
                    c["target"] =
                        "obj" +
                        std::to_string((std::stoi(o["id"].get<std::string>().substr(3)) + 3) %
                                       (kChildren + 1));
            if (o.contains("children"))
                for (nlohmann::json& c : o["children"])
                    todo.push_back(&c);
        }
        std::ofstream(folder / "piece.json", std::ios::binary)
            << nlohmann::json{{"objects", {root}}}.dump(2);
        nlohmann::json objects = nlohmann::json::array();
        for (int r = 0; r < kRoots; ++r)
            objects.push_back(
                {{"instance", "piece.json"},
                 {"name", "Item" + std::to_string(r * (1 + kChildren))},
                 {"position",
                  {static_cast<float>(r % 97) * 0.5f, static_cast<float>(r % 13), -1.25f}},
                 {"overrides", {{"Item0 [Text].text", "Chore number " + std::to_string(r)}}}});
        path = (folder / "scene.json").string();
        std::ofstream(path, std::ios::binary) << nlohmann::json{{"objects", objects}}.dump(2);
    }
    ~PieceScene() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    PieceScene(const PieceScene&) = delete;
    PieceScene& operator=(const PieceScene&) = delete;
};

const PieceScene& piece_scene() {
    static const PieceScene s;
    return s;
}

void register_types(host::Runtime& rt) {
    rt.types().add<LevelProbe>("LevelProbe");
}

host::LevelContext context_for(host::Runtime& rt) {
    host::LevelContext ctx;
    ctx.types = &rt.types();
    return ctx;
}

std::optional<host::LevelFile> parse_scene(host::Runtime& rt,
                                           std::vector<host::Problem>& problems) {
    auto doc = host::read_json_file(scene().path, problems);
    if (!doc) return std::nullopt;
    return host::parse_level(*doc, scene().path, "objects", context_for(rt), problems);
}

std::size_t count_objects(const host::ObjectDef& d) {
    std::size_t n = 1;
    for (const auto& c : d.children)
        n += count_objects(c);
    return n;
}

void set_per_object(benchmark::State& state, std::uint64_t allocs_before) {
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_object"] = benchmark::Counter(
        static_cast<double>(bench::allocation_count() - allocs_before) / kObjects,
        benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kObjects);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(scene().text.size()));
}

// Checks once, outside the measurement, that the scene reads without problems and is complete.
bool scene_is_good(benchmark::State& state) {
    host::Runtime rt;
    register_types(rt);
    std::vector<host::Problem> problems;
    auto file = parse_scene(rt, problems);
    if (!file) {
        state.SkipWithError(("scene has problems: " +
                             (problems.empty() ? std::string("?") : problems.front().text()))
                                .c_str());
        return false;
    }
    std::size_t n = 0;
    for (const auto& r : file->roots)
        n += count_objects(r);
    if (n != static_cast<std::size_t>(kObjects)) {
        state.SkipWithError("scene does not hold every object");
        return false;
    }
    return true;
}

void BM_Load_LibraryParse(benchmark::State& state) {
    const std::string& text = scene().text;
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    set_per_object(state, allocs);
}

void BM_Load_Parse(benchmark::State& state) {
    if (!scene_is_good(state)) return;
    host::Runtime rt;
    register_types(rt);
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        std::vector<host::Problem> problems;
        auto file = parse_scene(rt, problems);
        benchmark::DoNotOptimize(file);
    }
    set_per_object(state, allocs);
}

void BM_Load_Instances(benchmark::State& state) {
    host::Runtime rt;
    register_types(rt);
    auto load = [&](std::vector<host::Problem>& problems) -> std::optional<host::LevelFile> {
        // A library of its own each time, as each build list load has: the piece is read too.
        host::PieceLibrary pieces(piece_scene().folder.string());
        host::LevelContext ctx = context_for(rt);
        ctx.pieces = &pieces;
        auto doc = host::read_json_file(piece_scene().path, problems);
        if (!doc) return std::nullopt;
        return host::parse_level(*doc, piece_scene().path, "objects", ctx, problems);
    };
    {
        std::vector<host::Problem> problems;
        auto file = load(problems);
        std::size_t n = 0;
        if (file)
            for (const auto& r : file->roots)
                n += count_objects(r);
        if (n != static_cast<std::size_t>(kObjects)) {
            state.SkipWithError(("the scene of instances does not hold every object: " +
                                 (problems.empty() ? std::string("?") : problems.front().text()))
                                    .c_str());
            return;
        }
    }
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        std::vector<host::Problem> problems;
        auto file = load(problems);
        benchmark::DoNotOptimize(file);
    }
    set_per_object(state, allocs);
}

void BM_Load_ReadFile(benchmark::State& state) {
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        std::vector<host::Problem> problems;
        auto doc = host::read_json_file(scene().path, problems);
        benchmark::DoNotOptimize(doc);
    }
    set_per_object(state, allocs);
}

void BM_Load_CheckOnly(benchmark::State& state) {
    if (!scene_is_good(state)) return;
    host::Runtime rt;
    register_types(rt);
    const nlohmann::json doc = nlohmann::json::parse(scene().text);
    const host::LevelContext ctx = context_for(rt);
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        std::vector<host::Problem> problems;
        auto file = host::parse_level(doc, scene().path, "objects", ctx, problems);
        benchmark::DoNotOptimize(file);
    }
    set_per_object(state, allocs);
}

/// The scene with problems on every object: an unknown key, a Text size that does not fit an int,
/// and the id of every object the same.
const nlohmann::json& scene_with_problems() {
    static const nlohmann::json doc = [] {
        nlohmann::json d = nlohmann::json::parse(scene().text);
        std::vector<nlohmann::json*> todo;
        for (nlohmann::json& o : d["objects"])
            todo.push_back(&o);
        while (!todo.empty()) {
            nlohmann::json& o = *todo.back();
            todo.pop_back();
            o["colour"] = 1;
            o["id"] = "same";
            o["components"][0]["font_size"] = 3'000'000'000LL;
            if (o.contains("children"))
                for (nlohmann::json& c : o["children"])
                    todo.push_back(&c);
        }
        return d;
    }();
    return doc;
}

void BM_Load_CheckProblems(benchmark::State& state) {
    host::Runtime rt;
    register_types(rt);
    const nlohmann::json& doc = scene_with_problems();
    const host::LevelContext ctx = context_for(rt);
    {
        std::vector<host::Problem> problems;
        if (host::parse_level(doc, scene().path, "objects", ctx, problems) ||
            host::problem_count(problems) != 3 * kObjects - 1 + kObjects / 2) {
            state.SkipWithError("the scene does not have the problems it should");
            return;
        }
    }
    const std::uint64_t allocs = bench::allocation_count();
    for (auto _ : state) {
        std::vector<host::Problem> problems;
        auto file = host::parse_level(doc, scene().path, "objects", ctx, problems);
        benchmark::DoNotOptimize(file);
        benchmark::DoNotOptimize(problems);
    }
    set_per_object(state, allocs);
}

void BM_Load_Build(benchmark::State& state) {
    if (!scene_is_good(state)) return;
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh runtime, and the scene checked against its own type registry.
        auto rt = std::make_unique<host::Runtime>();
        register_types(*rt);
        std::vector<host::Problem> problems;
        std::optional<host::LevelFile> file = parse_scene(*rt, problems);
        std::vector<const host::ObjectDef*> roots;
        for (const host::ObjectDef& d : file->roots)
            roots.push_back(&d);
        // Made when a build list loads, as here before the build.
        const host::LevelLinks links = host::link_level(*file, *rt, {});
        const std::uint64_t before = bench::allocation_count();
        state.ResumeTiming();

        std::vector<host::Object*> made = host::build_objects(*rt, *file, roots, nullptr, links);
        for (host::Object* o : made)
            rt->activate(*o);

        state.PauseTiming();
        allocs += bench::allocation_count() - before;
        if (made.size() != roots.size() || !made.back()->child(kChildren - 1)) {
            state.SkipWithError("the scene was not built");
            break;
        }
        rt.reset();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_object"] = benchmark::Counter(static_cast<double>(allocs) / kObjects,
                                                             benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kObjects);
}

}  // namespace

BENCHMARK(BM_Load_LibraryParse)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load_Parse)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load_Instances)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load_ReadFile)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load_CheckOnly)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load_CheckProblems)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load_Build)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
