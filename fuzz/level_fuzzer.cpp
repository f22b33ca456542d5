// Feeds arbitrary bytes to the level-data check the way `chores check` takes a lone scene or
// template file: read as JSON with comments ignored, then checked against a runtime with every
// game type registered and the names the game's own build list provides (so that references to
// its sprites, materials and templates can be right). Problems are the expected outcome; what
// must never happen is a crash, a leak, undefined behaviour, or a result that breaks the check's
// promise (definitions exactly when nothing was reported).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data_paths.hpp"
#include "app/game_runtime.hpp"
#include "host/assets.hpp"
#include "host/level/build_list.hpp"
#include "host/level/json_file.hpp"
#include "host/level/level_parser.hpp"

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "level_fuzzer: %s\n", why.c_str());
    std::abort();
}

/// The game's build list loaded into a runtime, and the context a lone file is checked in.
struct Shipped {
    std::unique_ptr<host::Runtime> runtime = app::make_game_runtime();
    host::BuildList list;
    host::LevelContext context;

    Shipped() {
        std::string looked;
        auto build = app::find_data_file("build.json", app::DataPlaces::of_this_program(), looked);
        if (!build) fail("no build.json in " + looked);
        std::vector<host::Problem> problems;
        if (!list.load(build->string(), *runtime, problems)) {
            for (const host::Problem& p : problems)
                std::fprintf(stderr, "%s\n", p.text().c_str());
            fail("the game's build list does not load");
        }
        context.types = &runtime->types();
        context.tags = &runtime->types().tags();  // with the build list's own
        context.has_template = [this](std::string_view n) {
            return list.find_template(n) != nullptr;
        };
        context.has_sprite = [this](std::string_view n) {
            return runtime->assets().sprite(n) != nullptr;
        };
        context.has_material = [this](std::string_view n) {
            return runtime->assets().material(n) != nullptr;
        };
    }
};

// Made once and kept to the end of the process (reachable, so not a leak).
const Shipped* shipped = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    shipped = new Shipped;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes as read_json_file takes a file's: every fault of the text is a problem.
    std::vector<host::Problem> read_problems;
    const std::optional<nlohmann::json> parsed = host::parse_json_text(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", read_problems);
    if (!parsed) {
        if (read_problems.empty()) fail("unreadable JSON, yet no problem reported");
        return 0;
    }
    const nlohmann::json& doc = *parsed;
    // As check_level_files picks the list of a lone file.
    const char* key = doc.is_object() && doc.contains("templates") ? "templates" : "objects";
    std::vector<host::Problem> problems;
    auto file = host::parse_level(doc, "fuzz.json", key, shipped->context, problems);
    if (!file && problems.empty()) fail("no definitions, yet no problem reported");
    if (file && !problems.empty()) fail("definitions returned with problems reported");
    for (const host::Problem& p : problems)
        if (p.text().empty()) fail("a problem without text");
    return 0;
}
