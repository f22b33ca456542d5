#include "app/cli.hpp"

#include <algorithm>
#include <array>

#include <CLI/CLI.hpp>

#include "app/game_runtime.hpp"
#include "app/plan.hpp"
#include "app/quote.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
#include "host/level/build_list.hpp"
#include "host/store/sqlite_store.hpp"

namespace app {

std::string counted(std::size_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

namespace {

struct RunArgs {
    std::string store;
    std::string data;
    bool echo = false;
    std::string scenario;
};

struct PlanArgs {
    std::string build;
    int scene = 1;
};

int run(const RunArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> errors;
    auto s = read_scenario(args.scenario, errors);
    if (!s) {
        for (const auto& e : errors)
            err << e << "\n";
        return 1;
    }
    RunOptions options;
    options.store_file = args.store == "default" ? host::default_store_path().string() : args.store;
    options.data_folder =
        args.data == "default" ? host::default_store_path().parent_path().string() : args.data;
    options.echo = args.echo;
    return run_scenario(*s, out, err, options);
}

int check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    auto problems = host::check_level_files(files, [] { return make_game_runtime(); });
    for (const auto& p : problems)
        err << p.text() << "\n";
    if (!problems.empty()) {
        err << counted(host::problem_count(problems), "problem") << "\n";
        return 1;
    }
    out << "ok: " << counted(files.size(), "file") << ", no problems\n";
    return 0;
}

int plan(const PlanArgs& args, std::ostream& out, std::ostream& err, const DataPlaces& places) {
    std::string build = args.build;
    if (build.empty()) {
        std::string looked;
        auto found = find_data_file("build.json", places, looked);
        if (!found) {
            err << "data/build.json: not found; looked in " << looked
                << " (set CHORES_DATA to the game's data folder, or name a build list)\n";
            return 1;
        }
        build = found->string();
    }
    return print_plan(build, args.scene, out, err);
}

constexpr std::array commands = {"run", "check", "plan"};

// A file named on the command line. An empty name names nothing: it is refused rather than read
// as a missing file, or passed over for a default.
CLI::Validator file_name(const char* what) {
    return CLI::Validator(
        [what](const std::string& name) { return name.empty() ? std::string(what) : ""; }, "",
        "file name");
}

}  // namespace

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const DataPlaces& places) {
    CLI::App app(
        "The household-chores game, headless: plays scenarios, checks level data, "
        "prints day plans.",
        "chores");
    app.set_version_flag("--version", "chores " CHORES_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    app.footer("Run \"chores COMMAND --help\" for a command's options and arguments.");

    RunArgs run_args;
    CLI::App* run_cmd =
        app.add_subcommand("run", "Play a scenario headless; print its log and final state");
    run_cmd
        ->add_option("--store", run_args.store,
                     "Keep the progress in this SQLite store file between\n"
                     "runs (\"default\": in the player's data folder);\n"
                     "without it, the progress lives in memory")
        ->type_name("FILE|default")
        ->check(file_name("expected a file name or \"default\""));
    run_cmd
        ->add_option("--data", run_args.data,
                     "Keep the game's data folder (the picture cache) in\n"
                     "this folder between runs (\"default\": the player's\n"
                     "data folder); without it, each run has a fresh one")
        ->type_name("FOLDER|default")
        ->check(file_name("expected a folder name or \"default\""));
    run_cmd->add_flag("--echo", run_args.echo,
                      "Copy the game's log to standard error as it\nhappens");
    run_cmd->add_option("SCENARIO.json", run_args.scenario, "The scenario file")
        ->required()
        ->type_name("")
        ->check(file_name("expected a file name"));
    run_cmd->footer(
        "The transcript goes to standard output; problems go to standard error.\n"
        "Exit status: 0 the run completed; 1 the scenario, its level data or a step\n"
        "is wrong (the transcript up to a failing step is still printed); 2 a wrong\n"
        "command line.");

    std::vector<std::string> files;
    CLI::App* check_cmd = app.add_subcommand(
        "check", "Check build lists, scenes and template files; list every problem");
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
    plan_cmd->add_option("N", plan_args.scene, "The scene's number in the build list (default 1)")
        ->type_name("")
        ->check(CLI::Validator(
            [](const std::string& n) {
                const bool whole =
                    !n.empty() && n.size() < 10 &&
                    std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
                return whole ? std::string() : quote(n) + " is not a scene number";
            },
            "", "scene number"));
    plan_cmd->footer(
        "Without BUILD.json, build.json is taken from the game's data folder: the first\n"
        "of $CHORES_DATA, a data folder beside the executable or beside a folder above\n"
        "it, and the source tree's data folder.\n"
        "Exit status: 0 printed; 1 the build list cannot be read, or the scene cannot\n"
        "be opened or has no day plan; 2 a wrong command line.");

    auto usage_error = [&](const std::string& what, const std::string& command) {
        const std::string name = command.empty() ? "chores" : "chores " + command;
        err << name << ": " << what << "\nRun \"" << name << " --help\" for the usage.\n";
        return 2;
    };
    if (args.empty()) {
        err << app.help();
        return 2;
    }
    // What comes before the command is checked first: CLI11 would only say a command is missing.
    const std::string& first = args[0];
    if (first.starts_with("-") && first != "-h" && first != "--help" && first != "--version")
        return usage_error("unknown option " + quote(first), "");
    if (!first.starts_with("-") &&
        std::find(commands.begin(), commands.end(), first) == commands.end())
        return usage_error("unknown command " + quote(first) + " (one of run, check, plan)", "");
    try {
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e, out, err);  // --help, --version
        const auto chosen = app.get_subcommands();
        return usage_error(e.what(), chosen.empty() ? "" : chosen.front()->get_name());
    }
    if (run_cmd->parsed()) return run(run_args, out, err);
    if (check_cmd->parsed()) return check(files, out, err);
    return plan(plan_args, out, err, places);
}

}  // namespace app
