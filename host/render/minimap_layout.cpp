/*
 * Converts between the map's world rectangle in metres and its window rectangle in pixels, with no
 * state of its own. map_frame is the gate: the other functions that take a MapFrame divide by its
 * area or clamp to its window without checking again, so a frame should come from there. Areas go
 * through box_footprint or doorway_opening, then clip_to_area, then world_rect_to_map; single
 * points go through pip_place. World z grows north while window y grows down, so each conversion
 * to the window flips that axis.
 */
#include "host/render/minimap_layout.hpp"

#include <algorithm>
#include <cmath>

namespace host::render {

namespace {

bool sized(const Rect& r) {
    // Finiteness is tested separately because an infinite width would pass the test for more than
    // 0.
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) &&
           r.w > 0 && r.h > 0;
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Rect map_window_rect(const Rect& widget_window, const Rect& widget_rect, float scale,
                     const Rect& map_rect) {
    if (!(map_rect.w > 0) || !(map_rect.h > 0)) return widget_window;
    // Canvas units run up from the lower-left corner, window pixels down from the upper-left: the
    // map's top edge lies (widget top - map top) canvas units under the widget's.
    const float widget_top = widget_rect.y + widget_rect.h, map_top = map_rect.y + map_rect.h;
    // For a widget at (100, 50) sized 200 x 200, landing at (800, 20) with scale 2, a map_rect at
    // (110, 60) sized 180 x 150 has its top at 210 against the widget's 250. It lands at (820,
    // 100), sized 360 x 300.
    return {widget_window.x + (map_rect.x - widget_rect.x) * scale,
            widget_window.y + (widget_top - map_top) * scale, map_rect.w * scale,
            map_rect.h * scale};
}

std::optional<MapFrame> map_frame(const Rect& area, const Rect& window) {
    if (!sized(area) || !sized(window)) return std::nullopt;
    return MapFrame{area, window};
}

MapPoint world_to_map(const MapFrame& f, float x, float z) {
    // With an area of 20 x 10 m from (0, 0) and a 200 x 100 window at (100, 100), the world point
    // (5, 10) gives u = 0.25 and v = 1, so (150, 100) on the top edge.
    const float u = (x - f.area.x) / f.area.w;
    const float v = (z - f.area.y) / f.area.h;  // 0 at the south edge, 1 at the north
    return {f.window.x + u * f.window.w, f.window.y + (1 - v) * f.window.h};
}

float pixels_per_metre(const MapFrame& f) {
    return std::min(f.window.w / f.area.w, f.window.h / f.area.h);
}

std::optional<PipPlace> pip_place(const MapFrame& f, float x, float z, float inset) {
    // Only NaN is refused, as it would pass through the clamps unchanged. An infinite coordinate
    // is held at the rim like any other far point.
    if (std::isnan(x) || std::isnan(z)) return std::nullopt;
    const MapPoint p = world_to_map(f, x, z);
    const Rect& w = f.window;
    // An inset past the middle keeps to the middle rather than turning the range inside out.
    const float ix = std::clamp(std::isfinite(inset) ? inset : 0.0f, 0.0f, w.w / 2);
    const float iy = std::clamp(std::isfinite(inset) ? inset : 0.0f, 0.0f, w.h / 2);
    const MapPoint at{std::clamp(p.x, w.x + ix, w.x + w.w - ix),
                      std::clamp(p.y, w.y + iy, w.y + w.h - iy)};
    // Clamping returns a value already in range unchanged, so this exact comparison tells whether
    // the pip was moved.
    return PipPlace{at, at != p};
}

std::optional<Rect> clip_to_area(const MapFrame& f, const Rect& r) {
    if (!sized(r)) return std::nullopt;
    const float x0 = std::max(r.x, f.area.x), z0 = std::max(r.y, f.area.y);
    const float x1 = std::min(r.x + r.w, f.area.x + f.area.w);
    const float z1 = std::min(r.y + r.h, f.area.y + f.area.h);
    // Rectangles that only touch share no area and give none. A rectangle at (-2, 1) sized 5 x 4,
    // against an area starting at (0, 0), keeps x from 0 to 3 and so becomes 3 x 4.
    if (!(x1 > x0) || !(z1 > z0)) return std::nullopt;
    return Rect{x0, z0, x1 - x0, z1 - z0};
}

Rect world_rect_to_map(const MapFrame& f, const Rect& r) {
    // The world rectangle's north-west corner is the window rectangle's upper-left one.
    const MapPoint nw = world_to_map(f, r.x, r.y + r.h);
    const MapPoint se = world_to_map(f, r.x + r.w, r.y);
    return {nw.x, nw.y, se.x - nw.x, se.y - nw.y};
}

std::optional<Rect> box_footprint(Vec3 centre, Quat rotation, Vec3 scale, Vec3 size) {
    if (!finite(centre) || !finite(scale) || !finite(size) || !std::isfinite(rotation.x) ||
        !std::isfinite(rotation.y) || !std::isfinite(rotation.z) || !std::isfinite(rotation.w))
        return std::nullopt;
    const Quat q = rotation.normalized();
    // A negative scale mirrors the box, which leaves its extent the same, hence the absolute
    // values.
    const Vec3 half{std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2,
                    std::fabs(size.z * scale.z) / 2};
    float x0 = centre.x, x1 = centre.x, z0 = centre.z, z1 = centre.z;
    // All eight corners are turned, since a tilt can bring the box's height into the footprint. A
    // 4 x 2 box turned 45 degrees about y reaches (2 + 1) * 0.707 = 2.12 m each way, a square of
    // about 4.24 m.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 c = q.rotate({half.x * sx, half.y * sy, half.z * sz});
                x0 = std::min(x0, centre.x + c.x);
                x1 = std::max(x1, centre.x + c.x);
                z0 = std::min(z0, centre.z + c.z);
                z1 = std::max(z1, centre.z + c.z);
            }
    return Rect{x0, z0, x1 - x0, z1 - z0};
}

std::optional<MapPoint> map_facing(Quat rotation) {
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w))
        return std::nullopt;
    const Vec3 ahead = rotation.normalized().rotate({0, 0, 1});
    const float len = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    // Looking up or down shortens the level part of the direction; below this length it is too
    // small to give a steady heading. Otherwise the division makes it a unit again.
    if (!(len > 1e-4f) || !std::isfinite(len)) return std::nullopt;
    // North is up the window, where y runs down.
    return MapPoint{ahead.x / len, -ahead.z / len};
}

Rect doorway_opening(Vec3 centre, std::optional<Vec3> side_a, std::optional<Vec3> side_b,
                     float width, float depth) {
    // Both stay false when a side is not given or the two distances are equal, and both extents
    // are then width.
    bool along_x = false, along_z = false;
    if (side_a && side_b) {
        const float dx = std::fabs(side_b->x - side_a->x), dz = std::fabs(side_b->z - side_a->z);
        along_x = dx > dz;
        along_z = dz > dx;
    }
    // Sides at x = 4 and x = 6 with the same z make the passage run east-west: with width 1.2 and
    // depth 0.5 the opening is 0.5 east-west by 1.2 north-south.
    const float w = along_x ? depth : width;  // east-west extent
    const float d = along_z ? depth : width;  // north-south extent
    return {centre.x - w / 2, centre.z - d / 2, w, d};
}

}  // namespace host::render
