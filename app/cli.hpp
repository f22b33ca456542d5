#pragma once
// The `chores` command line: run, check and plan, with --help for each and --version.
#include <ostream>
#include <string>
#include <vector>

#include "app/data_paths.hpp"

namespace app {

/// Runs a command line (the arguments after the program's name) as `chores` does, writing to out
/// and err. Returns the exit status: 0 done, 1 what was asked failed (the reasons on err), 2 the
/// command line is wrong (the reason on err, and where to find the usage). Defaults that name the
/// game's data (`plan` without a build list) are looked for in places.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const DataPlaces& places = DataPlaces::of_this_program());

/// "1 problem", "2 problems": a count with its noun.
[[nodiscard]] std::string counted(std::size_t n, const std::string& noun);

}  // namespace app
