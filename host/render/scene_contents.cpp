/*
 * Walks the tree once, parents before children, and sorts the enabled components into the frame's
 * lists. gather_scene empties the lists, runs gather on each root and only then works out the
 * sight, which needs the final camera. The lists hold plain pointers to components the world owns,
 * so they must be filled again once the world has changed.
 */
#include "host/render/scene_contents.hpp"

#include "host/object.hpp"
#include "host/runtime.hpp"

namespace host::render {

namespace {
void gather(const Object& o, SceneContents& out) {
    // Returning here leaves out the object's whole subtree.
    if (!o.active_in_world()) return;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        // The first matching type wins, so a component lands in one list at most.
        if (const auto* r = dynamic_cast<const Renderer*>(c.get())) {
            out.renderers.push_back(r);
        } else if (const auto* l = dynamic_cast<const LineRenderer*>(c.get())) {
            out.lines.push_back(l);
        } else if (const auto* cam = dynamic_cast<const Camera*>(c.get())) {
            if (!out.camera || cam->depth >= out.camera->depth) out.camera = cam;
        } else if (const auto* ring = dynamic_cast<const FloorRing*>(c.get())) {
            if (ring->live) out.rings.push_back(ring);
        } else if (const auto* marker = dynamic_cast<const TargetMarker*>(c.get())) {
            out.marks.markers.push_back(marker);
        } else if (const auto* label = dynamic_cast<const RoomLabel*>(c.get())) {
            out.marks.labels.push_back(label);
        }
    }
    for (const auto& child : o.children())
        gather(*child, out);
}
}  // namespace

void gather_scene(const Runtime& rt, SceneContents& contents) {
    // gather compares each camera with the one already held, so last frame's must not remain.
    contents.camera = nullptr;
    contents.renderers.clear();
    contents.lines.clear();
    contents.rings.clear();
    contents.marks.markers.clear();
    contents.marks.labels.clear();
    for (const auto& root : rt.roots())
        gather(*root, contents);
    contents.sight = contents.camera ? sight_of(*contents.camera) : std::nullopt;
}

}  // namespace host::render
