#pragma once
// The pips the HUD's map shows in one frame: gathered in one place, so that every kind of mark on
// the map (the markers the chores show today, a current target later) is chosen here and drawn
// the same way.
#include <vector>

#include "host/math.hpp"

namespace host {
class MiniMap;
}  // namespace host

namespace host::render {

struct MapPip {
    Vec3 position;  // world metres
    Color color;
};

/// Replaces out with the map's pips: every MiniMapItem in the map's world that is active, enabled
/// and visible, at its object's position in the map's marker colour, in tree order; then the
/// current sub-task's target (what the way-finding marker points at) in the map's target colour.
void gather_minimap_pips(const MiniMap& map, std::vector<MapPip>& out);

}  // namespace host::render
