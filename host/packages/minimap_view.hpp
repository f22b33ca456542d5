#pragma once
// The map drawn in a corner of the HUD: a component on a widget (an object with a rect under the
// canvas) that shows a rectangle of the world from above, north (+z) up and east (+x) right. The
// map does not turn with the camera: the house keeps one layout, and a player learns it faster
// when the kitchen is always in the same corner; the player's dot carries its facing instead.
//
// The rooms come from the floors the scene already has (their renderers' boxes), the doorways
// from the scene's doorway objects, so the house's geometry is written once. The map catches no
// pointers: a press on it reaches whatever lies under it (the camera pad, most often).
#include <cmath>
#include <string>
#include <vector>

#include "host/component.hpp"
#include "host/components/render.hpp"
#include "host/field_rules.hpp"
#include "host/math.hpp"
#include "host/object.hpp"
#include "host/quote.hpp"
#include "host/type_registry.hpp"

namespace host {

/// A map's world rectangle: what is wrong with it, in words; empty when its corner is finite and
/// its sizes are finite and more than 0.
[[nodiscard]] inline std::string map_area_problem(const Rect& r) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y))
        return "its corner must be finite numbers of metres, found " + number_text(r.x) + ", " +
               number_text(r.y);
    if (!(r.w > 0) || !(r.h > 0) || !std::isfinite(r.w) || !std::isfinite(r.h))
        return "its width and depth must be more than 0 metres, found " + number_text(r.w) +
               " by " + number_text(r.h);
    return {};
}

/// A map's own rectangle on its widget: what is wrong with it, in words; empty when it is all 0
/// (the whole widget) or finite with both sizes more than 0.
[[nodiscard]] inline std::string map_rect_problem(const Rect& r) {
    if (r == Rect{}) return {};
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h) ||
        !(r.w > 0) || !(r.h > 0))
        return "must be [0, 0, 0, 0] (the whole widget) or have a width and height of more than 0, "
               "found " +
               number_text(r.w) + " by " + number_text(r.h);
    return {};
}

class MiniMap : public Component {
public:
    /// Where on its widget the map is drawn, in canvas units counted like the widget's own rect
    /// (from the canvas's lower-left corner); all 0: the whole widget. A map drawn in a corner of
    /// a full-screen widget (the HUD) needs no object of its own.
    Rect rect;
    /// The world shown, in metres: x and z of its south-west corner, then its width (east) and
    /// its depth (north).
    Rect area{-10, -10, 20, 20};
    /// The room floors: each renderer's box, as placed in the world, is a room seen from above.
    std::vector<Ref<Renderer>> floors;
    /// The doorways' parent: each of its children is a doorway at its position.
    Ref<Object> doorways;
    /// How wide a doorway's opening is drawn, in metres.
    float doorway_width = 1.4f;
    /// The player: a dot with its facing.
    Ref<Object> player;

    Color background_color{0.08f, 0.09f, 0.11f, 0.75f};
    Color floor_color{0.78f, 0.74f, 0.66f, 0.9f};
    Color doorway_color{0.93f, 0.9f, 0.82f, 0.9f};
    Color player_color{0.2f, 0.55f, 1.0f, 1};
    Color marker_color{1.0f, 0.78f, 0.1f, 1};
    /// The current target's pip: the way-finding marker's own colour, brighter than a marker's.
    Color target_color{1.0f, 0.95f, 0.3f, 1};

    static void describe(TypeBuilder<MiniMap>& t) {
        t.field("rect", &MiniMap::rect, &map_rect_problem);
        t.field("area", &MiniMap::area, &map_area_problem);
        t.field("floors", &MiniMap::floors);
        t.field("doorways", &MiniMap::doorways);
        t.field("doorway_width", &MiniMap::doorway_width, &negative_problem);
        t.field("player", &MiniMap::player);
        t.field("background_color", &MiniMap::background_color);
        t.field("floor_color", &MiniMap::floor_color);
        t.field("doorway_color", &MiniMap::doorway_color);
        t.field("player_color", &MiniMap::player_color);
        t.field("marker_color", &MiniMap::marker_color);
        t.field("target_color", &MiniMap::target_color);
    }
};

}  // namespace host
