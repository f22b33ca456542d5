// chores: the game's executable. Runs scenarios, checks level data and (later) plays the game.
#include <iostream>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/scenario.hpp"
#include "host/level/build_list.hpp"

namespace {

constexpr const char* usage =
    "usage: chores run SCENARIO.json      play a scenario; print its log and final state\n"
    "       chores check FILE...          check build lists, scenes and template files\n";

int run(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << usage;
        return 2;
    }
    std::vector<std::string> errors;
    auto s = app::read_scenario(args[0], errors);
    if (!s) {
        for (const auto& e : errors) std::cerr << e << "\n";
        return 1;
    }
    return app::run_scenario(*s, std::cout, std::cerr);
}

int check(const std::vector<std::string>& files) {
    if (files.empty()) {
        std::cerr << usage;
        return 2;
    }
    auto problems = host::check_level_files(files, [] { return app::make_game_runtime(); });
    for (const auto& p : problems) std::cerr << p.text() << "\n";
    if (problems.empty()) std::cout << "ok: " << files.size() << " file(s), no problems\n";
    else std::cerr << problems.size() << " problem(s)\n";
    return problems.empty() ? 0 : 1;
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
    std::cerr << "chores: unknown command \"" << cmd << "\"\n" << usage;
    return 2;
}
