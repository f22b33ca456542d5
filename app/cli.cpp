/*
 * Turns the program's arguments into one call of the command they name and returns that call's
 * exit status. run_command_line declares the subcommands with CLI11, binding their options to
 * local variables, then looks at the first argument itself, parses the rest and passes the filled
 * variables on. Malformed values are refused by validators during the parse and end with status 2.
 * Build lists, stores and data folders are resolved and tested after it, and a failure there ends
 * with status 1.
 */
#include "app/cli.hpp"

#include <algorithm>
#include <array>
#include <iostream>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/bake.hpp"
#include "app/bot.hpp"
#include "app/game_runtime.hpp"
#include "app/plan.hpp"
#include "app/play.hpp"
#include "app/quote.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "host/files/data_file.hpp"
#include "host/level/build_list.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/store/sqlite_store.hpp"

namespace app {

// The plural is made by adding an s, so noun has to be one that allows it: 1 gives "1 file", while
// 0 gives "0 files".
std::string counted(std::size_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

namespace {

// CLI11 writes into these fields by reference while parsing. An empty store or data means the
// option was not given, because file_name refuses an empty value on the command line.
struct RunArgs {
    std::string store;
    std::string data;
    bool echo = false;
    std::string scenario;
};

// The initial values are what stands when an argument is left out: scene 1, and an empty build,
// which makes build_list_or_default search for the game's own list.
struct PlanArgs {
    std::string build;
    int scene = 1;
};

// --store and --data as given to run and play: "default" is the player's own store file and the
// folder it lies in.
std::string store_file(const std::string& named) {
    // An empty name passes through unchanged, so "not given" survives this step. A file that is
    // really called default can still be named as ./default.
    return named == "default" ? host::default_store_path().string() : named;
}
std::string data_folder(const std::string& named) {
    return named == "default" ? host::default_store_path().parent_path().string() : named;
}

// --store names a store file and --data a folder, each made when it is not there. Anything else
// of that name (a folder as the store, a FIFO or device, a link that loops) is refused before the
// store or the game opens it, so that nothing is waited on, moved aside or written over.
bool store_and_data_usable(const char* command, const std::string& store, const std::string& data,
                           std::ostream& err) {
    // Empty names are skipped, as there is nothing on disk to test. A reason that comes back
    // non-empty is the refusal, and it is printed with the option it concerns.
    if (!store.empty())
        if (std::string why = host::not_regular_reason(store); !why.empty()) {
            err << command << ": --store: " << host::FileProblem{store, why}.text() << "\n";
            return false;
        }
    if (!data.empty())
        if (std::string why = host::not_folder_reason(data); !why.empty()) {
            err << command << ": --data: " << host::FileProblem{data, why}.text() << "\n";
            return false;
        }
    return true;
}

// The scenario is read before the store and the folder are looked at, so a scenario with errors
// ends the command without touching either.
int run(const RunArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> errors;
    auto s = read_scenario(args.scenario, errors);
    if (!s) {
        for (const auto& e : errors)
            err << e << "\n";
        return 1;
    }
    RunOptions options;
    options.store_file = store_file(args.store);
    options.data_folder = data_folder(args.data);
    // The test takes the resolved names, not args, so that "default" is checked as the real path.
    // It has to come before run_scenario, which is handed the same two names.
    if (!store_and_data_usable("chores run", options.store_file, options.data_folder, err))
        return 1;
    options.echo = args.echo;
    return run_scenario(*s, out, err, options);
}

// Returns 1 as soon as there is one problem. Warnings alone leave the status at 0 and are only
// counted in the closing line.
int check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    std::vector<host::Problem> warnings;
    // What is passed is a function that makes a game runtime, not a runtime, so the checker
    // decides when to make one.
    auto problems = host::check_level_files(
        files, [] { return make_game_runtime(); }, &warnings);
    // Warnings first: they stay true once the problems are fixed.
    for (const auto& w : warnings)
        err << w.text() << "\n";
    for (const auto& p : problems)
        err << p.text() << "\n";
    // Starts with a comma because it is joined to either closing line, as in "2 problems, 1
    // warning"; without warnings it adds nothing.
    const std::string warned =
        warnings.empty() ? "" : ", " + counted(host::problem_count(warnings), "warning");
    if (!problems.empty()) {
        err << counted(host::problem_count(problems), "problem") << warned << "\n";
        return 1;
    }
    out << "ok: " << counted(files.size(), "file") << ", no problems" << warned << "\n";
    return 0;
}

/// The build list named, or the game's own data/build.json; nullopt with where it looked on err.
std::optional<std::string> build_list_or_default(const std::string& named, std::ostream& err,
                                                 const DataPlaces& places) {
    // A name given by the user is returned as it is, without looking whether the file exists; the
    // search below is for the default alone.
    if (!named.empty()) return named;
    std::string looked;
    // The search fills looked with the places it tried, which the message below needs to tell the
    // user where a build list was expected.
    auto found = find_data_file("build.json", places, looked);
    if (!found) {
        err << "data/build.json: not found; looked in " << looked
            << " (set CHORES_DATA to the game's data folder, or name a build list)\n";
        return std::nullopt;
    }
    return found->string();
}

int plan(const PlanArgs& args, std::ostream& out, std::ostream& err, const DataPlaces& places) {
    auto build = build_list_or_default(args.build, err, places);
    if (!build) return 1;
    return print_plan(*build, args.scene, out, err);
}

// The first argument is compared with these names before CLI11 sees it. A new subcommand must be
// added here too, or it is refused as unknown, and the list in that message needs the same change.
constexpr std::array commands = {"run", "check", "plan", "play", "bake", "bot"};

// A file named on the command line. An empty name names nothing: it is refused rather than read
// as a missing file, or passed over for a default.
CLI::Validator file_name(const char* what) {
    // A CLI11 validator returns an empty string to accept and the message to refuse. The lambda
    // keeps the pointer what, not a copy of the text, so callers pass string literals, which last
    // as long as the program.
    return CLI::Validator(
        [what](const std::string& name) { return name.empty() ? std::string(what) : ""; }, "",
        "file name");
}

// --store FILE|default and --data FOLDER|default, which run and play share.
void add_store_options(CLI::App* cmd, std::string& store, std::string& data,
                       const std::string& store_help, const std::string& data_help) {
    // The option keeps a reference to store, and the next one to data, so both strings must still
    // exist when the parse runs.
    cmd->add_option("--store", store, store_help)
        ->type_name("FILE|default")
        ->check(file_name("expected a file name or \"default\""));
    cmd->add_option("--data", data, data_help)
        ->type_name("FOLDER|default")
        ->check(file_name("expected a folder name or \"default\""));
}

// From 1 to `most` decimal digits and nothing else.
bool digits(const std::string& t, std::size_t most) {
    // The length limit is there for the callers, who convert the text to an int afterwards. The
    // empty text is refused first, since all_of holds for an empty range.
    return !t.empty() && t.size() <= most &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A scene's number in a build list: a whole number, not negative.
CLI::Validator scene_number() {
    // Works on the text before it is converted, so "-1", "+1" and "1.5" are all refused with the
    // same message.
    return CLI::Validator(
        [](const std::string& n) {
            // Nine digits reach at most 999999999, which fits a 32-bit int; a tenth digit could
            // overflow it.
            return digits(n, 9) ? std::string() : quote(n) + " is not a scene number";
        },
        "", "scene number");
}

// "1280x720": the window's size, each from 1 to 16384.
bool read_size(const std::string& text, int& width, int& height) {
    // The split is at the first x: "1280x720" gives "1280" and "720". In "1280x720x2" the second
    // part is "720x2", which digits refuses, as it does the empty part of "x720".
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](const std::string& t, int& v) {
        if (!digits(t, 5)) return false;
        // With five digits at most, stoi sees no more than 99999 and cannot throw. The number is
        // stored before its range is tested, so after a false result width or height may already
        // have changed.
        v = std::stoi(t);
        return v >= 1 && v <= 16384;
    };
    return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}
}  // namespace

// The variables declared between the options are bound to them by reference, so they stay in this
// function, alive through the parse and the dispatch that follows it.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const DataPlaces& places) {
    CLI::App app(
        "The household-chores game: plays in a window, plays scenarios headless, checks "
        "level data, prints day plans.",
        "chores");
    app.set_version_flag("--version", "chores " CHORES_VERSION, "Print the version and exit");
    // Exactly one subcommand must be given. The dispatch at the end relies on this when it takes
    // plan as the case left over.
    app.require_subcommand(1);
    app.footer("Run \"chores COMMAND --help\" for a command's options and arguments.");

    RunArgs run_args;
    // The returned pointer belongs to app and is kept so that the dispatch can ask it whether this
    // command was parsed.
    CLI::App* run_cmd =
        app.add_subcommand("run", "Play a scenario headless; print its log and final state");
    add_store_options(run_cmd, run_args.store, run_args.data,
                      "Keep the progress in this SQLite store file between\n"
                      "runs (\"default\": in the player's data folder);\n"
                      "without it, the progress lives in memory",
                      "Keep the game's data folder (the picture cache) in\n"
                      "this folder between runs (\"default\": the player's\n"
                      "data folder); without it, each run has a fresh one");
    run_cmd->add_flag("--echo", run_args.echo,
                      "Copy the game's log to standard error as it\nhappens");
    run_cmd->add_option("SCENARIO.json", run_args.scenario, "The scenario file")
        ->required()
        ->type_name("")
        ->check(file_name("expected a file name"));
    // The footers state the exit statuses, so a change to what a command returns has to be made in
    // its text as well.
    run_cmd->footer(
        "The transcript goes to standard output; problems go to standard error.\n"
        "Exit status: 0 the run completed; 1 the scenario, its level data or a step\n"
        "is wrong (the transcript up to a failing step is still printed); 2 a wrong\n"
        "command line.");

    std::vector<std::string> files;
    CLI::App* check_cmd = app.add_subcommand(
        "check", "Check build lists, scenes and template files; list every problem");
    // Bound to a vector, the option takes one or more files, and required makes CLI11 refuse an
    // empty list. Hence check never reports "0 files".
    check_cmd->add_option("FILE", files, "A build list, scene or template file")
        ->required()
        ->type_name("")
        ->check(file_name("expected a file name"));
    check_cmd->footer(
        "Every problem goes to standard error, starting with its file.\n"
        "Exit status: 0 no problems, 1 problems, 2 a wrong command line.");

    PlanArgs plan_args;
    CLI::App* plan_cmd =
        app.add_subcommand("plan", "Print the day plan of a gameplay scene of a build list");
    plan_cmd
        ->add_option("BUILD.json", plan_args.build,
                     "The build list (default: the game's data/build.json)")
        ->type_name("")
        ->check(file_name("expected a file name"));
    // Positional arguments are filled in the order they are declared, so a scene number needs a
    // build list before it: in "plan 3" the 3 is taken as the build list's name.
    plan_cmd->add_option("N", plan_args.scene, "The scene's number in the build list (default 1)")
        ->type_name("")
        ->check(scene_number());
    plan_cmd->footer(
        "Without BUILD.json, build.json is taken from the game's data folder: the first\n"
        "of $CHORES_DATA, a data folder beside the executable or beside a folder above\n"
        "it, and the source tree's data folder.\n"
        "Exit status: 0 printed; 1 the build list cannot be read, or the scene cannot\n"
        "be opened or has no day plan; 2 a wrong command line.");

    std::string bake_build;
    CLI::App* bake_cmd = app.add_subcommand(
        "bake", "Write each scene's navigation mesh into navmesh/ beside the build list");
    bake_cmd
        ->add_option("BUILD.json", bake_build,
                     "The build list (default: the game's data/build.json)")
        ->type_name("")
        ->check(file_name("expected a file name"));
    bake_cmd->footer(
        "Runs take a scene's mesh from there when its colliders and settings are the\n"
        "ones it was baked from, and build it as the scene loads otherwise; bake again\n"
        "after changing them. Files no scene uses any more are removed.\n"
        "Exit status: 0 baked; 1 the build list or a scene cannot be opened, a mesh\n"
        "cannot be built or a file written; 2 a wrong command line.");

    PlayArgs play_args;
    // These are held apart from play_args because they need work after the parse: a build list to
    // look up, a size to split. A play_frames of 0 means the option was absent, as its range
    // starts at 1.
    std::string play_build, play_size;
    std::int64_t play_frames = 0;
    CLI::App* play_cmd = app.add_subcommand("play", "Play the game in a window");
    play_cmd
        ->add_option("BUILD.json", play_build,
                     "The build list (default: the game's data/build.json)")
        ->type_name("")
        ->check(file_name("expected a file name"));
    add_store_options(play_cmd, play_args.store, play_args.data,
                      "Keep the progress in this SQLite store file\n"
                      "(default: \"default\", the player's own)",
                      "Keep the game's data folder (the picture cache) in\n"
                      "this folder (\"default\": the player's data folder);\n"
                      "without it, the session has a fresh one");
    play_cmd->add_option("--scene", play_args.scene, "The scene to start in (default 0, the menu)")
        ->type_name("N")
        ->check(scene_number());
    play_cmd
        ->add_option("--record", play_args.record,
                     "Write the session as a scenario that \"chores run\"\nreplays")
        ->type_name("SCENARIO.json")
        ->check(file_name("expected a file name"));
    play_cmd->add_flag("--echo", play_args.echo,
                       "Copy the game's log to standard error as it\nhappens");
    // The first piece is made a std::string so that + joins text; the default font's name then
    // appears in the help and cannot drift from the constant used below.
    play_cmd
        ->add_option("--font", play_args.font,
                     std::string("The font the interface is drawn with\n(default: ") +
                         host::render::default_font_file + ")")
        ->type_name("FILE")
        ->check(file_name("expected a file name"));
    play_cmd->add_option("--size", play_size, "The window's size (default 1280x720)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](const std::string& t) {
                // The numbers read here are thrown away. This call only decides whether the text
                // is accepted, so that a bad size is a usage error with status 2.
                int w = 0, h = 0;
                return read_size(t, w, h) ? std::string()
                                          : quote(t) + " is not a size WxH (each 1 to 16384)";
            },
            "", "size"));
    play_cmd
        ->add_option("--screenshots", play_args.screenshots,
                     "The folder F12 writes screenshots into (default:\nthe current folder)")
        ->type_name("DIR")
        ->check(file_name("expected a folder name"));
    play_cmd->add_flag("--stats", play_args.stats,
                       "Print at the end how long the logic and the drawing took a\nframe, and "
                       "how soon the first frame was shown");
    play_cmd
        ->add_option("--frames", play_frames,
                     "End the session after this many logic frames\n(default: when the window "
                     "closes)")
        ->type_name("N")
        ->check(CLI::Range(std::int64_t{1}, limits::max_frames));
    play_cmd->footer(
        "Keys: WASD or the arrows walk, Escape is the back key, F12 writes a screenshot.\n"
        "A mouse drag off the controls turns the camera; see docs/playing.md.\n"
        "Exit status: 0 the window was closed or the game quit; 1 no window, no\n"
        "OpenGL 3.3, a font, build list, scene or recording file that cannot be\n"
        "used; 2 a wrong command line.");

    BotOptions bot_args;
    std::string bot_build, bot_store;
    CLI::App* bot_cmd = app.add_subcommand(
        "bot", "Let the game play its days by itself, headless, as a player would");
    bot_cmd
        ->add_option("BUILD.json", bot_build,
                     "The build list (default: the game's data/build.json)")
        ->type_name("")
        ->check(file_name("expected a file name"));
    bot_cmd->add_option("--days", bot_args.days, "The days to finish (default 100)")
        ->type_name("N")
        ->check(CLI::Range(1, 100000));
    // No range check is attached, unlike --days. The footer counts a wrong day to start on, like a
    // wrong --mode, under status 1.
    bot_cmd
        ->add_option("--from", bot_args.from,
                     "The day to start on, from 1 (default: the store's own)")
        ->type_name("DAY");
    // Declared by itself, not through add_store_options, because bot has no --data option. Leaving
    // it out also means something else than in play: a store in memory, not the player's own.
    bot_cmd
        ->add_option("--store", bot_store,
                     "Play on the progress in this SQLite store file (\"default\":\nthe "
                     "player's own); without it, on a fresh store in memory")
        ->type_name("FILE|default")
        ->check(file_name("expected a file name or \"default\""));
    bot_cmd->add_option("--seed", bot_args.seed, "The game's random draws' seed (default 1)")
        ->type_name("N");
    bot_cmd->add_flag("--fail-fast", bot_args.fail_fast,
                      "Stop at the first chore failed rather than try it\nagain");
    bot_cmd
        ->add_option("--mode", bot_args.mode,
                     "The household member chosen on the mode screen, or \"all\"\nfor every "
                     "unlocked one in turn (default: the first unlocked)")
        ->type_name("MEMBER|all");
    bot_cmd
        ->add_option("--jobs", bot_args.jobs,
                     "Games played at once, one per thread, over the members\nand ranges of "
                     "days (default 1); the output is the same")
        ->type_name("N")
        ->check(CLI::Range(1, 256));
    bot_cmd
        ->add_option("--record", bot_args.record_dir,
                     "Write each day as a scenario (DIR/day_NNN.json) that\nchores run replays, "
                     "with the game's log beside it")
        ->type_name("DIR");
    bot_cmd->footer(
        "One line per chore (day, member, chore, simulated seconds, stars, result) and a\n"
        "summary go to standard output; progress and problems to standard error.\n"
        "Each day is a game of its own from the menu, through the mode screen.\n"
        "Exit status: 0 every day asked for was finished; 1 a chore could not be\n"
        "finished (what it was trying is said), or the build list, --from, --mode or\n"
        "the store's day is wrong; 2 a wrong command line. See docs/bot.md.");

    // Gives every usage error the same two lines and status 2. With command "bot" the user is
    // pointed to "chores bot --help", and with an empty command to "chores --help".
    auto usage_error = [&](const std::string& what, const std::string& command) {
        const std::string name = command.empty() ? "chores" : "chores " + command;
        err << name << ": " << what << "\nRun \"" << name << " --help\" for the usage.\n";
        return 2;
    };
    // Must come before args[0] is read below. The full help goes to err because a call without a
    // command counts as a wrong command line.
    if (args.empty()) {
        err << app.help();
        return 2;
    }
    // What comes before the command is checked first: CLI11 would only say a command is missing.
    const std::string& first = args[0];
    // Options of a subcommand are refused in this place too: "chores --store x run" stops at
    // "--store", since the option belongs after run.
    if (first.starts_with("-") && first != "-h" && first != "--help" && first != "--version")
        return usage_error("unknown option " + quote(first), "");
    // An empty first argument ends up here as well, as it neither starts with a dash nor matches a
    // command.
    if (!first.starts_with("-") &&
        std::find(commands.begin(), commands.end(), first) == commands.end())
        return usage_error(
            "unknown command " + quote(first) + " (one of run, check, plan, play, bake, bot)", "");
    try {
        // CLI11's parse of a vector expects the arguments last first, as it takes them off the
        // back. For "run day.json" it must be given "day.json", "run"; in the natural order the
        // file would be read as the command.
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a request for help or the version by throwing too, with the success code.
        // app.exit then prints the text to out and returns 0.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e, out, err);  // --help, --version
        // Holds the subcommand reached before the error, so a missing scenario is reported under
        // "chores run". It is empty when the parse failed before reaching one.
        const auto chosen = app.get_subcommands();
        return usage_error(e.what(), chosen.empty() ? "" : chosen.front()->get_name());
    }
    if (run_cmd->parsed()) return run(run_args, out, err);
    if (check_cmd->parsed()) return check(files, out, err);
    if (play_cmd->parsed()) {
        auto build = build_list_or_default(play_build, err, places);
        if (!build) return 1;
        play_args.build_list = *build;
        // Without --store, play falls back to the player's own store, whereas run leaves the name
        // empty. The data folder gets no such default and stays empty.
        play_args.store = store_file(play_args.store.empty() ? "default" : play_args.store);
        play_args.data = data_folder(play_args.data);
        if (!store_and_data_usable("chores play", play_args.store, play_args.data, err)) return 1;
        if (play_args.font.empty()) play_args.font = host::render::default_font_file;
        // The result can be ignored because the validator has already accepted the same text with
        // the same function. Without --size, the width and height that play_args came with are
        // kept.
        if (!play_size.empty()) read_size(play_size, play_args.width, play_args.height);
        if (play_frames > 0) play_args.frames = play_frames;
        return play(play_args, out, err);
    }
    if (bake_cmd->parsed()) {
        auto build = build_list_or_default(bake_build, err, places);
        if (!build) return 1;
        return bake_nav_meshes(*build, out, err);
    }
    if (bot_cmd->parsed()) {
        auto build = build_list_or_default(bot_build, err, places);
        if (!build) return 1;
        bot_args.build_list = *build;
        bot_args.store_file = bot_store.empty() ? "" : store_file(bot_store);
        // bot has no data folder to test, and the empty name given in its place skips that half of
        // the check.
        if (!store_and_data_usable("chores bot", bot_args.store_file, "", err)) return 1;
        // isatty asks about the process's standard error, not about err. The first test therefore
        // makes sure err is that very stream: a caller that passes a string stream gets whole
        // lines even when the process runs in a terminal.
        bot_args.progress_rewritten = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
        return run_bot(bot_args, out, err);
    }
    // Reached when none of the tests above matched, which leaves plan. A new command needs its own
    // test before this line, or it would print a plan.
    return plan(plan_args, out, err, places);
}

}  // namespace app
