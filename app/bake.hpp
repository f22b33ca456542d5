#pragma once
// `chores bake`: every scene of a build list loaded once, and the navigation mesh of each written
// into the navmesh/ folder beside the build list, where runs find them instead of building them
// as the scenes load. Files there that no scene uses any more are removed.
#include <ostream>
#include <string>

namespace app {

/// Bakes the meshes of every scene of the build list. Returns 0, or 1 with the reasons on err (the
/// build list or a scene could not be opened, a mesh not built, a file not written).
int bake_nav_meshes(const std::string& build_list, std::ostream& out, std::ostream& err);

}  // namespace app
