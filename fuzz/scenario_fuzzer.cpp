// Feeds arbitrary bytes to the scenario reader the way `chores run` reads a scenario file: as JSON
// with comments ignored, then every key and step checked and decoded. Problems are the expected
// outcome; what must never happen is a crash, a leak, undefined behaviour, or a result that breaks
// the reader's promise (a scenario exactly when nothing was reported, its steps in time order).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario_reader.hpp"
#include "host/level/json_file.hpp"

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "scenario_fuzzer: %s\n", why);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using nlohmann::json;
    // The bytes as read_json_file takes a file's: every fault of the text is a problem.
    std::vector<host::Problem> read_problems;
    const std::optional<nlohmann::json> parsed =
        host::parse_json_text(std::string_view(reinterpret_cast<const char*>(data), size),
                              "scenarios/fuzz.json", read_problems);
    if (!parsed) {
        if (read_problems.empty()) fail("unreadable JSON, yet no problem reported");
        return 0;
    }
    const nlohmann::json& doc = *parsed;
    std::vector<std::string> errors;
    auto scenario = app::read_scenario(doc, "scenarios/fuzz.json", errors);
    if (!scenario && errors.empty()) fail("no scenario, yet no problem reported");
    if (scenario && !errors.empty()) fail("a scenario returned with problems reported");
    if (scenario) {
        double t = 0;
        for (const app::Step& step : scenario->steps) {
            if (step.at < t) fail("a step earlier than the one before");
            t = step.at;
        }
        if (scenario->end < t) fail("the scenario ends before its last step");
    }
    return 0;
}
