#include "host/render/minimap_pips.hpp"

#include "host/packages/minimap.hpp"
#include "host/packages/minimap_view.hpp"
#include "host/packages/target_marker.hpp"
#include "host/runtime.hpp"

namespace host::render {

void gather_minimap_pips(const MiniMap& map, std::vector<MapPip>& out) {
    out.clear();
    // find_all leaves out markers whose object is switched off (a finished sub-task's) and
    // disabled components; a marker that is not yet shown is kept off by its own flag.
    for (const MiniMapItem* item : map.runtime().find_all<MiniMapItem>())
        if (item->visible) out.push_back({item->object().transform().position(), map.marker_color});
    // The current sub-task's target last, so it is drawn over a marker at the same place.
    if (const Object* target = current_target(map.runtime()))
        out.push_back({target->transform().position(), map.target_color});
}

}  // namespace host::render
