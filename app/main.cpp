// chores: the game's executable. Runs scenarios, checks level data and prints day plans; `chores
// play` starts chores-play beside it (app/play_launch.hpp).
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/play_launch.hpp"

int main(int argc, char** argv) {
    app::keep_arguments(argc, argv);
    return app::run_command_line(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
