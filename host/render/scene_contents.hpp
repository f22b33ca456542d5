#pragma once
// What a frame shows of the world: the camera it is seen through and everything drawn in it,
// gathered in one walk over the tree into lists that keep their room from frame to frame.
#include <optional>
#include <vector>

#include "host/components/line_renderer.hpp"
#include "host/components/render.hpp"
#include "host/packages/floor_ring.hpp"
#include "host/render/camera_fade.hpp"
#include "host/render/way_marks.hpp"

namespace host {
class Runtime;
}

namespace host::render {

struct SceneContents {
    /// The enabled camera active in the world with the highest depth; on a tie the last in tree
    /// order. Null: the world is not drawn.
    const Camera* camera = nullptr;
    /// Enabled renderers and lines active in the world, in tree order.
    std::vector<const Renderer*> renderers;
    std::vector<const LineRenderer*> lines;
    /// Enabled live floor rings active in the world.
    std::vector<const FloorRing*> rings;
    /// Enabled target markers and room labels active in the world, in tree order.
    WayMarks marks;
    /// The camera's line of sight to the player, when its rig has one: what covers it is drawn
    /// faded.
    std::optional<Sight> sight;
};

/// Fills contents from the world as it is now.
void gather_scene(const Runtime& rt, SceneContents& contents);

}  // namespace host::render
