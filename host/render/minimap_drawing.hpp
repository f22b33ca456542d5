#pragma once
// The HUD's map as interface triangles: its ground, the rooms (the floors' footprints with a thin
// gap between them where the walls stand), the doorways' openings across those gaps, the pips and
// the player's dot with a point towards its facing, in that order, so the player is never hidden.
#include <vector>

#include "host/math.hpp"
#include "host/render/minimap_pips.hpp"

namespace host {
class MiniMap;
}  // namespace host

namespace host::render {

class InterfaceBatch;

/// How deep a doorway's opening is drawn across the wall, in metres: enough to bridge the gap the
/// walls leave between two rooms.
inline constexpr float doorway_depth = 0.5f;
/// The gap kept between neighbouring rooms, in metres (the walls' thickness), and never less than
/// one window pixel on each side.
inline constexpr float wall_gap = 0.2f;

/// Adds map's triangles into window_rect (window pixels); pips is room for the frame's pips.
/// Nothing is added for a map whose area or rectangle has no size.
void add_minimap(InterfaceBatch& batch, const Rect& window_rect, const MiniMap& map,
                 std::vector<MapPip>& pips);

}  // namespace host::render
