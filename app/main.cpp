// chores: the game's executable. Runs scenarios, checks level data and prints day plans.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"

int main(int argc, char** argv) {
    return app::run_command_line(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
