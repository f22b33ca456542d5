#pragma once
// `chores plan`: the day plan of a gameplay scene, as designers read it.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

/// Prints day, chore count, start and the chores (member letter and chore number) of the
/// controller in scene `scene` of the build list. Returns 0, or 1 with the reason on err (a scene
/// that cannot be opened, or one without a day plan: no controller, no days or no chores).
int print_plan(const std::string& build_list, int scene, std::ostream& out, std::ostream& err);

/// The chores of each day the controller of scene `scene` plans; nullopt, with the reason on err,
/// when the scene cannot be opened or has no day plan (as print_plan says it).
[[nodiscard]] std::optional<std::vector<int>> day_plan(const std::string& build_list, int scene,
                                                       std::ostream& err);

}  // namespace app
