// chores-play: the game's executable with the window front-end, which `chores play` starts with
// its own arguments. It takes the same command line as chores.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"

int main(int argc, char** argv) {
    return app::run_command_line(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
