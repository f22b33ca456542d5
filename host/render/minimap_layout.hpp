#pragma once
// Where the world lands on the HUD's map: pure arithmetic, shared by the drawing, its tests and
// its benchmark. The map shows a world rectangle (metres: x and z of its south-west corner, its
// width east and its depth north) in a window rectangle (pixels from the window's upper-left
// corner, y running down), north up: world +x is the map's right, world +z its top.
#include <optional>

#include "host/math.hpp"

namespace host::render {

struct MapPoint {
    float x = 0, y = 0;  // window pixels
    friend bool operator==(MapPoint, MapPoint) = default;
};

/// A world rectangle shown in a window rectangle.
struct MapFrame {
    Rect area;    // metres
    Rect window;  // window pixels
};

/// The map's window rectangle: map_rect (canvas units from the canvas's lower-left corner, as a
/// widget's rect) placed as its widget's rect, widget_rect, lands at widget_window with `scale`
/// window pixels per canvas unit. A map_rect of no size is the whole widget.
[[nodiscard]] Rect map_window_rect(const Rect& widget_window, const Rect& widget_rect, float scale,
                                   const Rect& map_rect);

/// The frame, or none when either rectangle has no finite size of more than 0 (nothing to draw
/// into, or nothing to scale by).
[[nodiscard]] std::optional<MapFrame> map_frame(const Rect& area, const Rect& window);

/// The window point of world (x, z). It may lie outside the map: see pip_place.
[[nodiscard]] MapPoint world_to_map(const MapFrame& f, float x, float z);
/// Window pixels per metre across the map (the smaller of the two axes', when they differ).
[[nodiscard]] float pixels_per_metre(const MapFrame& f);

/// A pip's place on the map: at its world point when that lies `inset` pixels or more inside the
/// map's rectangle, else at the nearest such point, on the rim (an axis that is within range keeps
/// its true place, so a pip due south of a room sits on the bottom edge below it). None for a
/// point that is not a number. An inset larger than half the map puts every pip in its middle.
struct PipPlace {
    MapPoint at;
    bool on_rim = false;
};
[[nodiscard]] std::optional<PipPlace> pip_place(const MapFrame& f, float x, float z, float inset);

/// The part of world rectangle r inside the map's area, in metres; none when they do not overlap
/// (or r has no size, or is not a number).
[[nodiscard]] std::optional<Rect> clip_to_area(const MapFrame& f, const Rect& r);
/// A world rectangle's window rectangle (after clip_to_area, it lies inside the map).
[[nodiscard]] Rect world_rect_to_map(const MapFrame& f, const Rect& r);

/// The world footprint (x, z rectangle) of a box of `size` metres scaled by `scale` and turned by
/// `rotation` about its centre at `centre`: the rectangle around its turned corners. None when a
/// number is not finite.
[[nodiscard]] std::optional<Rect> box_footprint(Vec3 centre, Quat rotation, Vec3 scale, Vec3 size);

/// The map direction (unit, window pixels' axes) a body turned by `rotation` faces: its +z turned,
/// seen from above. None when it faces straight up or down, or the rotation is not a number.
[[nodiscard]] std::optional<MapPoint> map_facing(Quat rotation);

/// A doorway's opening as a world rectangle: `width` across the passage and `depth` along it,
/// centred on `centre`. The passage runs from `side_a` to `side_b` (the doorway's two sides);
/// when they coincide or are not given, the opening is a square of `width`.
[[nodiscard]] Rect doorway_opening(Vec3 centre, std::optional<Vec3> side_a,
                                   std::optional<Vec3> side_b, float width, float depth);

}  // namespace host::render
