#include "host/render/way_marks.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "host/object.hpp"
#include "host/render/colours.hpp"
#include "host/render/interface_batch.hpp"
#include "host/render/text_layout.hpp"

namespace host::render {

namespace {

struct Clip {
    float x, y, w;
};

Clip clip_of(const Mat4& m, Vec3 p) {
    auto row = [&](int r) {
        return m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
    };
    return {row(0), row(1), row(3)};
}

/// w below this is treated as behind the camera: the point cannot be divided onto the window.
constexpr float least_w = 1e-4f;

constexpr Color outline_colour{0.05f, 0.05f, 0.08f, 0.85f};

void add_diamond(InterfaceBatch& batch, float x, float y, float half_w, float half_h, Color c) {
    batch.add_triangle(x, y - half_h, x + half_w, y, x, y + half_h, c);
    batch.add_triangle(x, y - half_h, x, y + half_h, x - half_w, y, c);
}

/// An arrow head at (x, y) pointing along angle, `size` pixels long.
void add_arrow(InterfaceBatch& batch, float x, float y, float angle, float size, Color c) {
    const float ux = std::cos(angle), uy = std::sin(angle);
    const float vx = -uy, vy = ux;
    const float tip_x = x + ux * size * 0.6f, tip_y = y + uy * size * 0.6f;
    const float back_x = x - ux * size * 0.4f, back_y = y - uy * size * 0.4f;
    const float half = size * 0.5f;
    batch.add_triangle(tip_x, tip_y, back_x + vx * half, back_y + vy * half, back_x - vx * half,
                       back_y - vy * half, c);
}

/// The marker's placement when it is drawn (a diamond, or an arrow at the edge), else nullopt.
std::optional<MarkerPlacement> add_marker(const TargetMarker& marker, const Object& marked,
                                          const Mat4& vp, float width, float height,
                                          InterfaceBatch& batch) {
    const float size =
        std::clamp(std::isfinite(marker.pixel_size) ? marker.pixel_size : 0.0f, 0.0f, 256.0f);
    if (!(size > 0)) return std::nullopt;
    const Color c = clamped(marker.colour);
    const float lift = std::isfinite(marker.height) ? marker.height : 0.0f;
    const MarkerPlacement at =
        place_marker(vp, marked.transform().position() + Vec3{0, lift, 0}, width, height);
    if (at.on_screen) {
        add_diamond(batch, at.x, at.y, size * 0.4f + 3, size * 0.5f + 3, outline_colour);
        add_diamond(batch, at.x, at.y, size * 0.4f, size * 0.5f, c);
        return at;
    }
    if (!marker.edge_arrow) return std::nullopt;
    add_arrow(batch, at.x, at.y, at.angle, size * 1.25f + 6, outline_colour);
    add_arrow(batch, at.x, at.y, at.angle, size * 1.25f, c);
    return at;
}

void add_label(const RoomLabel& label, const Mat4& vp, Vec3 eye, float width, float height,
               TextLayout& layout, std::vector<PlacedGlyph>& scratch, InterfaceBatch& batch) {
    if (label.text.empty()) return;
    const float lift = std::isfinite(label.height) ? label.height : 0.0f;
    const Vec3 p = label.object().transform().position() + Vec3{0, lift, 0};
    const float distance = (p - eye).length();
    if (!(distance >= std::max(label.min_distance, 0.01f)) || !(distance <= label.max_distance))
        return;
    const MarkerPlacement at = place_marker(vp, p, width, height, 0);
    if (!at.on_screen) return;
    // Letters `size` metres high at that distance: the projection's vertical scale gives pixels.
    const float metres_to_pixels = vp.at(1, 1) * height / 2 / distance;
    const float wanted = label.size * metres_to_pixels;
    const int pixels =
        static_cast<int>(std::clamp(std::isfinite(wanted) ? wanted : 0.0f, 12.0f, 32.0f));
    scratch.clear();
    const Rect probe{at.x - width, at.y - height, 2 * width, 2 * height};
    const TextExtent extent =
        layout.lay_out(label.text, pixels, probe, TextAnchor::middle_center, false, scratch);
    const float pad = static_cast<float>(pixels) * 0.35f;
    const Rect back{at.x - extent.width / 2 - pad, at.y - extent.height / 2 - pad / 2,
                    extent.width + 2 * pad, extent.height + pad};
    batch.add_rect(back, clamped(label.backing));
    batch.add_text(label.text, pixels, back, TextAnchor::middle_center, clamped(label.colour));
}

}  // namespace

MarkerPlacement place_marker(const Mat4& view_projection, Vec3 point, float width, float height,
                             float margin) {
    const Clip c = clip_of(view_projection, point);
    MarkerPlacement out;
    if (c.w > least_w && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w) {
        out.on_screen = true;
        out.x = (c.x / c.w + 1) / 2 * width;
        out.y = (1 - c.y / c.w) / 2 * height;
        return out;
    }
    // The direction from the window's centre, in pixels (y down). Dividing by a w at or below 0
    // would turn it round, so the clip coordinates are used as they are: their direction is the
    // same for a point in front and says the side for one behind.
    float dx = c.x * width / 2, dy = -c.y * height / 2;
    if (c.w <= least_w) {
        // Behind: the arrow sits on the side the point lies, low in the window, never towards the
        // top where the view ahead is.
        dy = std::abs(dy);
        if (std::abs(dx) < 1e-6f) dx = 0;
        if (dx == 0 && dy < 1e-6f) dy = 1;
    }
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) dy = 1, dx = 0;
    const float hx = std::max(width / 2 - margin, 0.0f), hy = std::max(height / 2 - margin, 0.0f);
    const float tx = dx != 0 ? hx / std::abs(dx) : INFINITY;
    const float ty = dy != 0 ? hy / std::abs(dy) : INFINITY;
    const float t = std::min(tx, ty);
    out.x = width / 2 + dx * t;
    out.y = height / 2 + dy * t;
    out.angle = std::atan2(dy, dx);
    return out;
}

void add_way_marks(const WayMarks& marks, const Mat4& view_projection, Vec3 eye, float width,
                   float height, TextLayout& layout, std::vector<PlacedGlyph>& scratch,
                   InterfaceBatch& batch, std::vector<DrawnMarker>* drawn) {
    if (drawn) drawn->clear();
    for (const RoomLabel* label : marks.labels)
        add_label(*label, view_projection, eye, width, height, layout, scratch, batch);
    for (const TargetMarker* marker : marks.markers)
        if (const Object* marked = marker->marked())
            if (auto at = add_marker(*marker, *marked, view_projection, width, height, batch);
                at && drawn)
                drawn->push_back({marked, *at});
}

}  // namespace host::render
