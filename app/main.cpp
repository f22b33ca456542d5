// chores: the game's executable. Runs scenarios, checks level data and (later) plays the game.
#include <iostream>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/plan.hpp"
#include "app/scenario.hpp"
#include "host/level/build_list.hpp"
#include "host/store/sqlite_store.hpp"

namespace {

constexpr const char* usage =
    "usage: chores run [--store FILE|default] SCENARIO.json\n"
    "                                     play a scenario; print its log and final state\n"
    "                                     (progress in memory, or in a SQLite store file)\n"
    "       chores check FILE...          check build lists, scenes and template files\n"
    "       chores plan [BUILD.json [N]]  print the day plan of scene N (default data/build.json, "
    "1)\n";

int run(std::vector<std::string> args) {
    std::string store_file;
    if (!args.empty() && args[0] == "--store") {
        if (args.size() != 3) {
            std::cerr << usage;
            return 2;
        }
        store_file = args[1] == "default" ? host::default_store_path().string() : args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 1) {
        std::cerr << usage;
        return 2;
    }
    std::vector<std::string> errors;
    auto s = app::read_scenario(args[0], errors);
    if (!s) {
        for (const auto& e : errors)
            std::cerr << e << "\n";
        return 1;
    }
    return app::run_scenario(*s, std::cout, std::cerr, store_file);
}

int check(const std::vector<std::string>& files) {
    if (files.empty()) {
        std::cerr << usage;
        return 2;
    }
    auto problems = host::check_level_files(files, [] { return app::make_game_runtime(); });
    for (const auto& p : problems)
        std::cerr << p.text() << "\n";
    if (problems.empty())
        std::cout << "ok: " << files.size() << " file(s), no problems\n";
    else
        std::cerr << problems.size() << " problem(s)\n";
    return problems.empty() ? 0 : 1;
}

int plan(const std::vector<std::string>& args) {
    if (args.size() > 2) {
        std::cerr << usage;
        return 2;
    }
    const std::string build = args.empty() ? "data/build.json" : args[0];
    int scene = 1;
    if (args.size() == 2) {
        try {
            std::size_t used = 0;
            scene = std::stoi(args[1], &used);
            if (used != args[1].size()) throw std::invalid_argument(args[1]);
        } catch (const std::exception&) {
            std::cerr << "chores plan: \"" << args[1] << "\" is not a scene number\n";
            return 2;
        }
    }
    return app::print_plan(build, scene, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << usage;
        return args.empty() ? 2 : 0;
    }
    const std::string cmd = args[0];
    args.erase(args.begin());
    if (cmd == "run") return run(args);
    if (cmd == "check") return check(args);
    if (cmd == "plan") return plan(args);
    std::cerr << "chores: unknown command \"" << cmd << "\"\n" << usage;
    return 2;
}
