// What the executable's messages show of what was written: names escaped so that one problem is
// one line, long ones cut short; the scenario reader's, the step applier's and the configuration's
// messages through it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "app/game_runtime.hpp"
#include "app/quote.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "app/step_applier.hpp"
#include "host/quote.hpp"

namespace fs = std::filesystem;

using nlohmann::json;

namespace {

// Each case pairs an input with the whole text it must give, so a change of wording fails here as
// well as a change of escaping. The Quote tests call the two quoting functions directly; the
// Messages tests pass bad documents, steps and settings to the code that reports them and compare
// the reports. Shortened texts are built from host::kShownChars, so those cases follow the limit
// if it moves. The path here goes to read_scenario as the document's name and comes back as the
// prefix of its errors.
constexpr const char* file = "data/scenarios/test.json";

TEST(Quote, EscapesWhatWouldBreakTheLine) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // The nul case states its length, 8, because a string made from the literal alone would end at
    // the nul. The literals with c3 bc are split before "che" because c is a hex digit and would
    // be read as part of the escape.
    const Case cases[] = {
        {"Canvas/Menu/Play", R"("Canvas/Menu/Play")"},
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\games", R"("C:\\games")"},
        {"two\nlines", R"("two\nlines")"},
        {"tab\there", R"("tab\there")"},
        {"cr\r", R"("cr\r")"},
        {"\x1b[31mred", R"("\u001b[31mred")"},
        {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
        {"del\x7f", R"("del\u007f")"},
        {"next\xc2\x85line", R"("next\u0085line")"},  // U+0085, a C1 control
        {"K\xc3\xbc"
         "che",
         "\"K\xc3\xbc"
         "che\""},  // UTF-8 as it is
        {"\xe2\x9c\x93 done", "\"\xe2\x9c\x93 done\""},
        {"bad\xff", R"("bad\xff")"},
        {"cut\xe2\x9c", R"("cut\xe2\x9c")"},    // a character cut short
        {"\xc0\xaf", R"("\xc0\xaf")"},          // an overlong slash
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},  // a surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::quote(c.text), c.quoted) << c.quoted;
}

TEST(Quote, ShortensALongTextAtACharacter) {
    // The limit counts characters, not bytes. At n the text stays whole; above it n - 1 letters
    // are kept and the ellipsis, three bytes in UTF-8, takes the last place.
    const std::size_t n = host::kShownChars;
    EXPECT_EQ(app::quote(std::string(n, 'a')), "\"" + std::string(n, 'a') + "\"");
    EXPECT_EQ(app::quote(std::string(100'000, 'a')), "\"" + std::string(n - 1, 'a') + "\u2026\"");
}

TEST(Quote, NamesStayBareWhenNothingNeedsEscaping) {
    // Quotes come on for more than escapes: the empty name, a name with a letter outside ASCII and
    // one over the limit get them too. A space alone does not, as "day one.json" shows.
    const std::pair<std::string, std::string> cases[] = {
        {"held", "held"},
        {"data/scenarios/day one.json", "data/scenarios/day one.json"},
        {"", R"("")"},
        {"bo\ngus", R"("bo\ngus")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"K\xc3\xbc"
         "che",
         "\"K\xc3\xbc"
         "che\""},
        {std::string(host::kShownChars + 1, 'k'),
         "\"" + std::string(host::kShownChars - 1, 'k') + "\u2026\""},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(app::name_shown(name), shown) << shown;
}

TEST(Messages, TheReaderEscapesKeysAndFileNames) {
    struct Case {
        const char* doc;
        std::string message;
    };
    const Case cases[] = {
        {R"({"build": "b.json", "steps": [{"click": "A", "bo\ngus": 1}]})",
         R"(steps[0]."bo\ngus": unknown key (a click step has at, after, click))"},
        {R"({"build": "b.json", "store": {"a\u001bb": "x"}})",
         R"(store."a\u001bb": expected an int or a float)"},
        {R"({"build": "b.json", "settings": {"k\n": 1}})",
         R"(settings: "k\n": expected a text value)"},
        {R"({"build": "b.json", "settings": 3})", R"(settings: expected {"key": "text", ...})"},
    };
    for (const Case& c : cases) {
        // A new list for each case, since the comparison below is with the whole list: one fault
        // must give exactly one error.
        std::vector<std::string> errors;
        EXPECT_FALSE(app::read_scenario(json::parse(c.doc), file, errors)) << c.doc;
        EXPECT_EQ(errors, std::vector<std::string>{std::string(file) + ": " + c.message});
    }
    // A key of any length gives a line of bounded length.
    const std::string long_key(10'000, 'x');
    std::vector<std::string> errors;
    // nlohmann::json turns a list of pairs that start with a string into an object, so this is a
    // store with one long key and a text value.
    EXPECT_FALSE(
        app::read_scenario({{"build", "b.json"}, {"store", {{long_key, "x"}}}}, file, errors));
    EXPECT_EQ(errors, std::vector<std::string>{std::string(file) + ": store.\"" +
                                               std::string(host::kShownChars - 1, 'x') +
                                               "\u2026\": expected an int or a float"});
    // The file's own name, as the command line gave it.
    errors.clear();
    // The newline puts this name in quotes, while the plain path used above stands bare before its
    // colon.
    EXPECT_FALSE(app::read_scenario(json::parse("[]"), "odd\nname.json", errors));
    EXPECT_EQ(
        errors,
        std::vector<std::string>{
            R"("odd\nname.json": expected a scenario object {"build": ..., "steps": [...]})"});
}

TEST(Messages, TheApplierEscapesPathsAndNames) {
    auto rt = app::make_game_runtime();
    host::HeadlessPlatform platform;
    // Gives the cases a path that is found, so a missing Button or an unknown component type can
    // be reported instead of a missing object.
    rt->create_object("Plain");
    struct Case {
        app::Action step;
        std::string message;
    };
    // The last path has 200 letters so that it passes the limit; a kShownChars of 200 or more
    // would leave it whole and fail the case.
    const Case cases[] = {
        {app::steps::Click{"Canvas/\nMenu"}, R"(no object at "Canvas/\nMenu")"},
        {app::steps::Click{"Plain"}, R"("Plain" has no Button)"},
        {app::steps::SetActive{"\x1b[2J", false}, R"(no object at "\u001b[2J")"},
        {app::steps::Call{"Plain", "Play", "Au\tdio", std::nullopt},
         R"(unknown component type "Au\tdio")"},
        {app::steps::Call{std::string(200, 'p'), "Play", std::nullopt, std::nullopt},
         "no object at \"" + std::string(host::kShownChars - 1, 'p') + "\u2026\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::apply_step(c.step, *rt, platform), c.message) << c.message;
}

TEST(Messages, SettingsAreTextsByKey) {
    struct Case {
        const char* doc;
        std::vector<app::Setting> settings;
        std::vector<std::string> problems;
    };
    // Settings and problems both come in key order, because nlohmann::json sorts an object's keys:
    // b written before a gives a, b. A bad value is left out without losing its neighbours, and
    // the "// note" key is skipped with no problem although its value is a number.
    const Case cases[] = {
        {R"({"b": "2", "// note": 5, "a": "1"})", {{"a", "1"}, {"b", "2"}}, {}},
        {R"({"host": 5, "id": "x", "deep": [[["x"]]]})",
         {{"id", "x"}},
         {"deep: expected a text value", "host: expected a text value"}},
        {R"({"a\u0007": null})", {}, {R"("a\u0007": expected a text value)"}},
        {R"(["a"])", {}, {R"(expected {"key": "text", ...})"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const std::vector<app::Setting> got = app::read_settings(json::parse(c.doc), problems);
        // Ends the test on a difference in size, since the loop below indexes both lists by the
        // length of one.
        ASSERT_EQ(got.size(), c.settings.size()) << c.doc;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.settings[i].key) << c.doc;
            EXPECT_EQ(got[i].text, c.settings[i].text) << c.doc;
        }
        EXPECT_EQ(problems, c.problems) << c.doc;
    }
}

TEST(Messages, ConfigJsonNamesItsFileAndEscapedKeys) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("chores-config-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded.
    std::ofstream(dir / "config.json") << R"({"store_web_host": 1, "\u001b]0;x": true})";
    const std::string config = (dir / "config.json").string();
    auto rt = app::make_game_runtime();
    std::vector<std::string> errors;
    // Only the folder of this path matters here: build.json is never written, and config.json is
    // found next to where it would be.
    EXPECT_FALSE(app::load_config_beside((dir / "build.json").string(), *rt, errors));
    EXPECT_EQ(errors,
              (std::vector<std::string>{config + R"(: "\u001b]0;x": expected a text value)",
                                        config + ": store_web_host: expected a text value"}));
    EXPECT_EQ(rt->setting("store_web_host", "none"), "none") << "nothing of it applied";
    fs::remove_all(dir);
}

}  // namespace
