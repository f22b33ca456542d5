/*
 * Builds the map in layers, where whatever is added later covers what came before. add_minimap
 * first asks for a frame that ties the world area to the window rectangle, and adds nothing
 * without one. Floors and doorways are worked out in metres, clipped to the area and only then
 * turned into pixels, while pips and the player are points that pip_place holds inside the
 * rectangle. Nothing is kept between frames except the unit circle's corners.
 */
#include "host/render/minimap_drawing.hpp"

#include <algorithm>
#include <cmath>

#include "host/object.hpp"
#include "host/packages/minimap_view.hpp"
#include "host/render/colours.hpp"
#include "host/render/interface_batch.hpp"
#include "host/render/minimap_layout.hpp"

namespace host::render {

namespace {

constexpr float pi = 3.14159265358979f;
// Each side spans 30 degrees and its middle falls about 3.4% short of the true circle: a third of
// a pixel at a radius of 10.
constexpr int circle_sides = 12;
constexpr Color outline_colour{0.05f, 0.05f, 0.06f, 0.9f};
constexpr Color player_rim_colour{1, 1, 1, 1};

/// The unit circle's corners, worked out once: every pip is a dozen of them, every frame.
struct UnitCircle {
    // One entry more than there are corners: the last repeats the first, so side i can join i and
    // i + 1 without wrapping round.
    float x[circle_sides + 1], y[circle_sides + 1];
    UnitCircle() {
        for (int i = 0; i <= circle_sides; ++i) {
            const float a = 2 * pi * static_cast<float>(i) / circle_sides;
            x[i] = std::cos(a);
            y[i] = std::sin(a);
        }
    }
};

void add_circle(InterfaceBatch& batch, MapPoint c, float radius, Color colour) {
    static const UnitCircle unit;
    for (int i = 0; i < circle_sides; ++i)
        batch.add_triangle(c.x, c.y, c.x + radius * unit.x[i], c.y + radius * unit.y[i],
                           c.x + radius * unit.x[i + 1], c.y + radius * unit.y[i + 1], colour);
}

/// r shrunk by d on every side; none when nothing is left.
std::optional<Rect> shrunk(const Rect& r, float d) {
    // Written as negated comparisons so that a NaN size also gives none. A 10 x 4 rectangle shrunk
    // by 1 is 8 x 2; shrunk by 2 it has no height left and is dropped.
    if (!(r.w > 2 * d) || !(r.h > 2 * d)) return std::nullopt;
    return Rect{r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d};
}

void add_floors(InterfaceBatch& batch, const MapFrame& frame, const MiniMap& map) {
    // Each room gives up half the wall: at 20 pixels per metre 0.1 m is 2 pixels a side, 4 between
    // neighbours. At 5 it would be half a pixel, so the minimum of 1 keeps the rooms apart.
    const float gap = std::max(1.0f, wall_gap / 2 * pixels_per_metre(frame));
    for (const Ref<Renderer>& ref : map.floors) {
        const Renderer* floor = ref.get();
        if (!floor || !floor->enabled() || !floor->object().active_in_world()) continue;
        const Transform& t = floor->object().transform();
        const auto footprint =
            box_footprint(t.position(), t.rotation(), t.lossy_scale(), floor->size);
        // Clipping comes before shrinking, so a room cut off by the map's edge keeps the gap there
        // too.
        const auto inside = footprint ? clip_to_area(frame, *footprint) : std::nullopt;
        if (!inside) continue;
        if (const auto room = shrunk(world_rect_to_map(frame, *inside), gap))
            batch.add_rect(*room, clamped(map.floor_color));
    }
}

void add_doorways(InterfaceBatch& batch, const MapFrame& frame, const MiniMap& map) {
    const Object* doorways = map.doorways.get();
    if (!doorways) return;
    for (const auto& d : doorways->children()) {
        if (!d->active_in_world()) continue;
        // A doorway's first two children are its sides; the passage runs between them.
        std::optional<Vec3> sides[2];
        // A doorway with fewer than two children leaves a side empty, and doorway_opening then
        // gives a square.
        for (std::size_t i = 0; i < 2 && i < d->children().size(); ++i)
            sides[i] = d->children()[i]->transform().position();
        const Rect opening = doorway_opening(d->transform().position(), sides[0], sides[1],
                                             map.doorway_width, doorway_depth);
        if (const auto inside = clip_to_area(frame, opening))
            batch.add_rect(world_rect_to_map(frame, *inside), clamped(map.doorway_color));
    }
}

void add_player(InterfaceBatch& batch, const MapFrame& frame, const MiniMap& map, float radius) {
    const Object* player = map.player.get();
    if (!player || !player->active_in_world()) return;
    const Transform& t = player->transform();
    const Vec3 at = t.position();
    // The inset is the rim's radius, not the dot's, so the whole disc stays inside the map even
    // when the player is beyond its area.
    const auto place = pip_place(frame, at.x, at.z, radius + 1.5f);
    if (!place) return;
    const MapPoint c = place->at;
    // The rim first, then the point, then the dot over the point's base: one arrow-like mark.
    add_circle(batch, c, radius + 1.5f, player_rim_colour);
    if (const auto ahead = map_facing(t.rotation())) {
        // The facing turned a quarter, which gives the direction of the point's base.
        const MapPoint side{-ahead->y, ahead->x};
        // With a radius of 5 the tip lies 13 pixels from the centre and the base is 10 wide, the
        // dot's own diameter, so the dot added last covers the base's corners.
        const float reach = radius * 2.6f, half = radius;
        batch.add_triangle(c.x + ahead->x * reach, c.y + ahead->y * reach, c.x + side.x * half,
                           c.y + side.y * half, c.x - side.x * half, c.y - side.y * half,
                           clamped(map.player_color));
    }
    add_circle(batch, c, radius, clamped(map.player_color));
}

}  // namespace

void add_minimap(InterfaceBatch& batch, const Rect& window_rect, const MiniMap& map,
                 std::vector<MapPip>& pips) {
    const auto frame = map_frame(map.area, window_rect);
    if (!frame) return;
    batch.add_rect(window_rect, clamped(map.background_color));
    add_floors(batch, *frame, map);
    add_doorways(batch, *frame, map);
    // Pips keep their size whatever the area shown: a share of the map's shorter side.
    const float radius = std::clamp(std::min(window_rect.w, window_rect.h) * 0.03f, 2.5f, 10.0f);
    gather_minimap_pips(map, pips);
    for (const MapPip& pip : pips)
        if (const auto place = pip_place(*frame, pip.position.x, pip.position.z, radius + 1)) {
            // A disc one pixel larger goes under the coloured one, leaving a dark ring that sets
            // the pip off from the floor.
            add_circle(batch, place->at, radius + 1, outline_colour);
            add_circle(batch, place->at, radius, clamped(pip.color));
        }
    add_player(batch, *frame, map, radius);
}

}  // namespace host::render
