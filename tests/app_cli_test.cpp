// The `chores` command line: what each command line prints where, and its exit status; and where
// the game's data folder is looked for when no build list is named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/data_paths.hpp"

namespace fs = std::filesystem;

namespace {

// No $CHORES_DATA, an executable far from any data folder, no built-in folder.
app::DataPlaces nowhere() {
    // With this executable path the search tries /nonexistent/bin/data, /nonexistent/data and
    // /data, so a bare "plan" finds no build list and its message can be compared word for word.
    return {"", "/nonexistent/bin/chores", ""};
}

// One command line with what it must give. The expected text is only a prefix, so a row can stop
// before wording that does not matter to it; a row that ends in a newline pins its whole first
// line.
struct CommandLine {
    std::vector<std::string> args;
    int status;
    bool on_stdout;      // where the text below is: standard output or standard error
    std::string starts;  // the start of that stream
};

// Rows that name data/... are read relative to the working directory, so the test has to run in
// the folder that holds data.
TEST(CommandLine, ExitStatusAndWhatItPrints) {
    // CHORES_VERSION is joined on as an adjacent literal, so the build must define it as a quoted
    // string.
    const std::string version = "chores " CHORES_VERSION "\n";
    const CommandLine cases[] = {
        // help and version: standard output, 0
        {{"--help"}, 0, true, "The household-chores game: plays in"},
        {{"-h"}, 0, true, "The household-chores game: plays in"},
        {{"run", "--help"}, 0, true, "Play a scenario headless"},
        {{"check", "--help"}, 0, true, "Check build lists, scenes and template files"},
        {{"plan", "--help"}, 0, true, "Print the day plan"},
        {{"--version"}, 0, true, version},
        // wrong command lines: standard error, 2
        {{}, 2, false, "The household-chores game: plays in"},
        {{"frob"},
         2,
         false,
         "chores: unknown command \"frob\" (one of run, check, plan, play, bake, bot)\n"},
        {{"--frob"}, 2, false, "chores: unknown option \"--frob\"\n"},
        {{"run"}, 2, false, "chores run: SCENARIO.json is required\n"},
        {{"run", "--bogus", "a.json"}, 2, false, "chores run: The following argument was not"},
        {{"run", "a.json", "b.json"}, 2, false, "chores run: The following argument was not"},
        {{"run", "--store", "", "a.json"}, 2, false, "chores run: --store: expected a file name"},
        {{"check"}, 2, false, "chores check: FILE is required\n"},
        // an empty file name names nothing: not a missing file, nor the default
        {{"run", ""}, 2, false, "chores run: SCENARIO.json: expected a file name\n"},
        {{"check", "data/build.json", ""}, 2, false, "chores check: FILE: expected a file name\n"},
        {{"plan", ""}, 2, false, "chores plan: BUILD.json: expected a file name\n"},
        {{"plan", "", "1"}, 2, false, "chores plan: BUILD.json: expected a file name\n"},
        // what was typed, escaped: one line
        {{"fr\nob"},
         2,
         false,
         "chores: unknown command \"fr\\nob\" (one of run, check, plan, play, bake, bot)\n"},
        {{"--\x1b[2J"}, 2, false, "chores: unknown option \"--\\u001b[2J\"\n"},
        {{"plan", "data/build.json", "1\r"},
         2,
         false,
         "chores plan: N: \"1\\r\" is not a scene number\n"},
        {{"plan", "data/build.json", "x"},
         2,
         false,
         "chores plan: N: \"x\" is not a scene number\n"},
        {{"plan", "data/build.json", "1", "2"}, 2, false, "chores plan: The following argument"},
        // what was asked fails: the reasons on standard error, each starting with its file; 1
        {{"run", "missing.json"},
         1,
         false,
         "missing.json: cannot be read: no such file or directory\n"},
        {{"check", "missing.json"},
         1,
         false,
         "missing.json: cannot be read: no such file or directory\n1 problem\n"},
        {{"check", "missing.json", "gone.json"},
         1,
         false,
         "missing.json: cannot be read: no such file or directory\ngone.json: cannot be read: no "
         "such file or directory\n2 problems\n"},
        {{"plan", "missing.json"},
         1,
         false,
         "missing.json: cannot be read: no such file or directory\n"},
        {{"plan", "data/build.json", "2"},
         1,
         false,
         "data/build.json: scene 2 (mode_selection) has no day plan: it has no GameManager\n"},
        {{"plan", "data/build.json", "0"},
         1,
         false,
         "data/build.json: scene 0 (menu) has no day plan: its GameManager has no chores\n"},
        {{"plan", "data/build.json", "7"},
         1,
         false,
         "data/build.json: scene 7 is not in the build list (it has 5 scenes)\n"},
        {{"plan"},
         1,
         false,
         "data/build.json: not found; looked in $CHORES_DATA (not set), /nonexistent/bin/data, "
         "/nonexistent/data, /data (set CHORES_DATA"},
        // done: 0
        {{"check", "data/build.json", "data/examples/build.json"},
         0,
         true,
         "ok: 2 files, no problems\n"},
        {{"check", "data/examples/build.json"}, 0, true, "ok: 1 file, no problems\n"},
        {{"plan", "data/build.json"}, 0, true, "plan of scene 1 (gameplay): 100 days, 580 chores"},
        {{"run", "data/scenarios/example.json"}, 0, true, "# log\n   0.500 > click"},
    };
    for (const CommandLine& c : cases) {
        // The command line is put together again only to name the row in a failure message.
        std::string line = "chores";
        for (const auto& a : c.args)
            line += " " + a;
        std::ostringstream out, err;
        EXPECT_EQ(app::run_command_line(c.args, out, err, nowhere()), c.status) << line;
        const std::string shown = c.on_stdout ? out.str() : err.str();
        const std::string other = c.on_stdout ? err.str() : out.str();
        // Output shorter than the expected start is cut to what there is, and so fails the
        // comparison instead of passing.
        EXPECT_EQ(shown.substr(0, c.starts.size()), c.starts) << line;
        // The other stream must stay empty: errors do not leak into standard output, nor results
        // into standard error.
        EXPECT_EQ(other, "") << line;
    }
}

TEST(CommandLine, EveryCommandsHelpShowsItsUsage) {
    const std::pair<std::string, std::string> cases[] = {
        {"run", "Usage: chores run [OPTIONS] SCENARIO.json\n"},
        {"check", "Usage: chores check [OPTIONS] FILE...\n"},
        {"plan", "Usage: chores plan [OPTIONS] [BUILD.json] [N]\n"},
    };
    for (const auto& [command, usage] : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(app::run_command_line({command, "--help"}, out, err, nowhere()), 0);
        // The usage is looked for anywhere in the help, because the command's description is
        // printed at the start.
        EXPECT_NE(out.str().find(usage), std::string::npos) << out.str();
    }
    std::ostringstream out, err;
    app::run_command_line({"run", "--help"}, out, err, nowhere());
    for (const char* option : {"--store FILE|default", "--echo"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option << " in\n" << out.str();
}

// The noun is passed in the singular and the plural made from it; zero takes the plural, just as
// two does.
TEST(CountedNouns, OneHasNoPlural) {
    EXPECT_EQ(app::counted(0, "problem"), "0 problems");
    EXPECT_EQ(app::counted(1, "problem"), "1 problem");
    EXPECT_EQ(app::counted(2, "file"), "2 files");
}

// ---------------------------------------------------------------------------------------------

TEST(DataFolders, SearchedInOrderEachOnce) {
    // The places are, in order, the value of $CHORES_DATA, the path of the executable and the
    // built-in folder.
    struct Case {
        app::DataPlaces places;
        std::vector<std::string> folders;
    };
    // $CHORES_DATA comes first if set, then a data folder beside the executable and in each folder
    // above it up to the root, then the built-in one. From /src/build/app/chores the walk up meets
    // /src/data before /data, so the built-in /src/data keeps that earlier place and is not added
    // at the end.
    const Case cases[] = {
        {{"", "/opt/chores/bin/chores", "/src/data"},
         {"/opt/chores/bin/data", "/opt/chores/data", "/opt/data", "/data", "/src/data"}},
        {{"/games/data/", "/a/chores", "/src/data"},
         {"/games/data/", "/a/data", "/data", "/src/data"}},
        // the built-in folder is also found walking up: listed once
        {{"", "/src/build/app/chores", "/src/data"},
         {"/src/build/app/data", "/src/build/data", "/src/data", "/data"}},
        // an unknown executable adds nothing
        {{"", "", "/src/data"}, {"/src/data"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Compared as strings, so order, repeats and spelling all count: the slash at the end of
        // /games/data/ must be kept.
        for (const fs::path& f : app::data_folders(c.places))
            got.push_back(f.string());
        EXPECT_EQ(got, c.folders) << "exe " << c.places.exe;
    }
}

TEST(DataFolders, TheFirstThatHasTheFileWins) {
    // The process id keeps test processes running at the same time out of each other's folders,
    // and what an earlier process with the same id left behind is cleared first.
    const fs::path root = fs::temp_directory_path() / ("chores-data-" + std::to_string(getpid()));
    fs::remove_all(root);
    // Each folder gets a build.json of its own, so the order of the search alone decides which one
    // is found.
    for (const char* folder : {"env", "tree/data", "tree/build/data", "source/data"}) {
        fs::create_directories(root / folder);
        std::ofstream(root / folder / "build.json") << "{}";
    }
    // No file is made at this path; the search only needs its folders. tree/build/app has no data
    // folder, so the walk up finds tree/build/data first, ahead of tree/data and the built-in
    // folder.
    const fs::path exe = root / "tree/build/app/chores";
    struct Case {
        std::string env;
        fs::path built_in;
        fs::path found;
    };
    // The last row sets $CHORES_DATA to a folder that does not exist: the search moves on to the
    // next place instead of failing.
    const Case cases[] = {
        {(root / "env").string(), root / "source/data", root / "env/build.json"},
        {"", root / "source/data", root / "tree/build/data/build.json"},
        {(root / "missing").string(), root / "source/data", root / "tree/build/data/build.json"},
    };
    for (const Case& c : cases) {
        std::string looked;
        auto found = app::find_data_file("build.json", {c.env, exe, c.built_in}, looked);
        ASSERT_TRUE(found) << looked;
        EXPECT_EQ(*found, c.found);
    }
    std::string looked;
    // With no executable and no built-in folder, $CHORES_DATA is the one place left to look, so
    // the list of places names it alone, with its value.
    EXPECT_FALSE(app::find_data_file("build.json", {(root / "missing").string(), "", ""}, looked));
    EXPECT_EQ(looked, "$CHORES_DATA=" + (root / "missing").string());
    fs::remove_all(root);
}

}  // namespace

// The 1200 objects give one problem each. The first 1000 are listed, one line stands for the other
// 200, and the total still says 1200.
TEST(CommandLine, ACappedListOfProblemsStillCountsThemAll) {
    // More problems than are listed: the count is of all of them, not of the lines shown.
    const auto file = std::filesystem::temp_directory_path() /
                      ("chores-many-problems-" + std::to_string(::getpid()) + ".json");
    {
        // The stream lives in a block of its own, so the file is flushed and closed before the
        // check reads it.
        std::ofstream out(file);
        out << "{\"objects\": [";
        // The comma goes before each object but the first, which keeps the list valid JSON; a
        // syntax error would hide the problems to be counted.
        for (int i = 0; i < 1200; ++i)
            out << (i ? ", " : "") << "{\"name\": \"O\", \"odd\": 1}";
        out << "]}";
    }
    std::ostringstream out, err;
    EXPECT_EQ(app::run_command_line({"check", file.string()}, out, err, nowhere()), 1);
    const std::string text = err.str();
    // The expected lines end the output, so a failure shows just its last 200 characters rather
    // than a thousand problems.
    EXPECT_NE(text.find("... and 200 more problems\n1200 problems\n"), std::string::npos)
        << text.substr(text.size() > 200 ? text.size() - 200 : 0);
    std::filesystem::remove(file);
}
