#pragma once
// The way-finding marks over the world: each target marker as a diamond at its object, over
// everything and the same size at any distance, or as an arrow at the window's edge pointing to
// it while it is off-screen or behind the camera; each room label as its text on a dark backing,
// facing the camera. Both are interface triangles, drawn before the widgets so the controls stay
// on top. The floor rings lie in the world and are drawn by the world pass.
#include <vector>

#include "host/math.hpp"
#include "host/packages/floor_ring.hpp"
#include "host/packages/room_label.hpp"
#include "host/packages/target_marker.hpp"
#include "host/render/matrices.hpp"

namespace host::render {

class InterfaceBatch;
class TextLayout;
struct PlacedGlyph;

/// Window pixels between the edge arrow's centre and the window's edge.
inline constexpr float edge_margin = 36;

/// Where a marked point shows in a window.
struct MarkerPlacement {
    /// In front of the camera and inside the window: (x, y) is the point itself.
    bool on_screen = false;
    /// Window pixels from the upper-left corner: the point, or where the edge arrow stands.
    float x = 0, y = 0;
    /// Radians: the way the edge arrow points, 0 to the right, pi / 2 down the window.
    float angle = 0;
};

/// Places point (world) seen through view_projection in a window of width x height pixels: on
/// screen where it shows, else on the edge, margin pixels in, along the line from the window's
/// centre towards it. A point behind the camera is placed by the side it lies on (straight
/// behind: the bottom edge), so the arrow says which way to turn.
[[nodiscard]] MarkerPlacement place_marker(const Mat4& view_projection, Vec3 point, float width,
                                           float height, float margin = edge_margin);

/// The marks of one frame, gathered with the scene.
struct WayMarks {
    std::vector<const TargetMarker*> markers;
    std::vector<const RoomLabel*> labels;
};

/// A marker as drawn in one frame: what it marks and where its diamond or edge arrow stands.
struct DrawnMarker {
    const Object* marked = nullptr;
    MarkerPlacement at;
};

/// Appends the markers and labels to batch, seen from eye through view_projection in a window of
/// width x height pixels; layout measures the labels' text. Each marker drawn is added to drawn
/// when it is given (emptied first).
void add_way_marks(const WayMarks& marks, const Mat4& view_projection, Vec3 eye, float width,
                   float height, TextLayout& layout, std::vector<PlacedGlyph>& scratch,
                   InterfaceBatch& batch, std::vector<DrawnMarker>* drawn = nullptr);

}  // namespace host::render
