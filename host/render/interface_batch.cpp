#include "host/render/interface_batch.hpp"

#include <algorithm>
#include <cmath>

#include "host/components/widgets.hpp"
#include "host/object.hpp"
#include "host/packages/minimap_view.hpp"
#include "host/render/colours.hpp"
#include "host/render/minimap_drawing.hpp"
#include "host/render/minimap_layout.hpp"

namespace host::render {

namespace {

constexpr float atlas_size = GlyphAtlas::size;
/// Where flat areas sample the atlas: the middle of its solid corner.
constexpr float solid_u = (GlyphAtlas::solid_x() + 1.0f) / atlas_size;
constexpr float solid_v = (GlyphAtlas::solid_y() + 1.0f) / atlas_size;

constexpr Color panel_colour{0.86f, 0.87f, 0.9f, 1};
constexpr Color panel_rim_colour{0.45f, 0.47f, 0.52f, 1};
constexpr float pi = 3.14159265358979f;

bool live(const Component* c) {
    return c && c->enabled();
}

/// A widget whose own text or a child's says what it is: its picture's name would only clutter.
bool has_writing(const Object& o) {
    if (live(o.get_component<Text>())) return true;
    for (const auto& c : o.children())
        if (c->active_self() && live(c->get_component<Text>())) return true;
    return false;
}

}  // namespace

FillStyle fill_style_of(float w, float h) {
    if (!(w > 0) || !(h > 0)) return FillStyle::bar_from_left;
    if (w > h * 1.25f) return FillStyle::bar_from_left;
    if (h > w * 1.25f) return FillStyle::bar_from_bottom;
    return FillStyle::sweep;
}

void InterfaceBatch::add_triangle(float x0, float y0, float x1, float y1, float x2, float y2,
                                  Color c) {
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}, std::pair{x2, y2}})
        vertices_.push_back({x, y, solid_u, solid_v, {c.r, c.g, c.b, c.a}});
}

void InterfaceBatch::add_rect(const Rect& r, Color c) {
    if (!(r.w > 0) || !(r.h > 0) || !(c.a > 0)) return;
    const float x1 = r.x + r.w, y1 = r.y + r.h;
    add_triangle(r.x, r.y, x1, r.y, x1, y1, c);
    add_triangle(r.x, r.y, x1, y1, r.x, y1, c);
}

void InterfaceBatch::add_fill(const Rect& r, float fill, FillStyle style, Color c) {
    fill = std::clamp(std::isnan(fill) ? 0.0f : fill, 0.0f, 1.0f);
    if (fill <= 0) return;
    if (style == FillStyle::bar_from_left) return add_rect({r.x, r.y, r.w * fill, r.h}, c);
    if (style == FillStyle::bar_from_bottom)
        return add_rect({r.x, r.y + r.h * (1 - fill), r.w, r.h * fill}, c);
    if (fill >= 1) return add_rect(r, c);
    // The sweep: angles clockwise from straight up, the window's y running down. Between two
    // neighbouring angles of the list (the start, the corners passed, the end) the rectangle's
    // edge is straight, so one triangle from the centre covers each piece exactly.
    const float hw = r.w / 2, hh = r.h / 2, cx = r.x + hw, cy = r.y + hh;
    const float corner = std::atan2(hw, hh);
    const float end = fill * 2 * pi;
    float angles[6];
    int n = 0;
    angles[n++] = 0;
    for (float a : {corner, pi - corner, pi + corner, 2 * pi - corner})
        if (a < end) angles[n++] = a;
    angles[n++] = end;
    auto edge_point = [&](float a, float& x, float& y) {
        const float dx = std::sin(a), dy = -std::cos(a);
        const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        x = cx + dx * t;
        y = cy + dy * t;
    };
    for (int i = 0; i + 1 < n; ++i) {
        float x0, y0, x1, y1;
        edge_point(angles[i], x0, y0);
        edge_point(angles[i + 1], x1, y1);
        add_triangle(cx, cy, x0, y0, x1, y1, c);
    }
}

void InterfaceBatch::add_text(std::string_view text, int pixel_size, const Rect& box,
                              TextAnchor anchor, Color c) {
    if (text.empty() || !(c.a > 0)) return;
    glyphs_.clear();
    layout_.lay_out(text, pixel_size, box, anchor, true, glyphs_);
    for (const PlacedGlyph& g : glyphs_) {
        const float x1 = g.x + static_cast<float>(g.cell.w),
                    y1 = g.y + static_cast<float>(g.cell.h);
        const float u0 = static_cast<float>(g.cell.x) / atlas_size;
        const float v0 = static_cast<float>(g.cell.y) / atlas_size;
        const float u1 = static_cast<float>(g.cell.x + g.cell.w) / atlas_size;
        const float v1 = static_cast<float>(g.cell.y + g.cell.h) / atlas_size;
        const UiVertex a{g.x, g.y, u0, v0, {c.r, c.g, c.b, c.a}};
        const UiVertex b{x1, g.y, u1, v0, {c.r, c.g, c.b, c.a}};
        const UiVertex d{x1, y1, u1, v1, {c.r, c.g, c.b, c.a}};
        const UiVertex e{g.x, y1, u0, v1, {c.r, c.g, c.b, c.a}};
        vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
    }
}

namespace {
/// Whether o draws a picture or panel of its own (a live Image, or a Button's neutral panel).
bool shows_own_picture(const Object& o) {
    return live(o.get_component<Image>()) || live(o.get_component<Button>());
}
bool encloses(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}
}  // namespace

void InterfaceBatch::add_widget(const Widget& w, const Object* pressed,
                                const ParentWidget* parent) {
    const Object& o = *w.object;
    const Rect& r = w.window_rect;
    const auto* image = o.get_component<Image>();
    const auto* button = o.get_component<Button>();
    if (!live(button)) button = nullptr;
    auto state = [&](Color c) {
        if (button && !button->interactable) return greyed(c);
        if (button && &o == pressed) return render::pressed(c);
        return c;
    };
    if (live(image)) {
        const Sprite* sprite = image->sprite;
        const Color c = clamped(
            state(sprite ? tinted(placeholder_colour(sprite->name), image->color) : image->color));
        if (image->filled) {
            const bool sized = sprite && sprite->width > 0 && sprite->height > 0;
            const FillStyle style = sized ? fill_style_of(static_cast<float>(sprite->width),
                                                          static_cast<float>(sprite->height))
                                          : fill_style_of(r.w, r.h);
            add_fill(r, image->fill_amount(), style, c);
        } else if (sprite && parent && parent->shows_something && encloses(r, parent->rect)) {
            // A picture over the whole of a parent that shows a picture or panel of its own is a
            // frame around it (a selection ring): its placeholder is the rim only, so what it
            // frames still shows. Over a parent that shows nothing (a canvas, a bare panel) it is
            // a screen's background, and covers whatever lies under it.
            const float rim = std::clamp(std::min(r.w, r.h) * 0.05f, 2.0f, 8.0f);
            add_rect({r.x, r.y, r.w, rim}, c);
            add_rect({r.x, r.y + r.h - rim, r.w, rim}, c);
            add_rect({r.x, r.y + rim, rim, r.h - 2 * rim}, c);
            add_rect({r.x + r.w - rim, r.y + rim, rim, r.h - 2 * rim}, c);
        } else {
            add_rect(r, c);
            if (sprite && !sprite->name.empty() && r.h >= 10 && c.a > 0 && !has_writing(o)) {
                const int size = std::min(sprite_name_size, static_cast<int>(r.h / 2));
                Color ink = writing_colour_on(c);
                ink.a = c.a * 0.7f;
                const std::size_t before = vertices_.size();
                add_text(sprite->name, size, r, TextAnchor::middle_center, ink);
                // A name that does not fit on one line of the picture is left out.
                bool fits = true;
                for (std::size_t i = before; i < vertices_.size(); ++i)
                    fits = fits && vertices_[i].x >= r.x - 1 && vertices_[i].x <= r.x + r.w + 1 &&
                           vertices_[i].y >= r.y - 1 && vertices_[i].y <= r.y + r.h + 1;
                if (!fits) vertices_.resize(before);
            }
        }
    } else if (button) {
        add_rect(r, clamped(state(panel_rim_colour)));
        const float rim = std::clamp(std::min(r.w, r.h) * 0.06f, 1.0f, 3.0f);
        add_rect({r.x + rim, r.y + rim, r.w - 2 * rim, r.h - 2 * rim},
                 clamped(state(panel_colour)));
    }
    if (const auto* map = o.get_component<MiniMap>(); live(map)) {
        // A canvas fills the window whatever its own corner says.
        const Rect canvas_rect = w.depth == 0 ? Rect{0, 0, o.rect.w, o.rect.h} : o.rect;
        add_minimap(*this, map_window_rect(r, canvas_rect, w.scale, map->rect), *map,
                    minimap_pips_);
    }
    if (const auto* text = o.get_component<Text>(); live(text) && text->font_size > 0)
        add_text(text->text,
                 fitting_size(text->text,
                              pixel_size_of(static_cast<float>(text->font_size) * w.scale), r),
                 r, TextAnchor::middle_center, clamped(text->color));
}

int InterfaceBatch::fitting_size(std::string_view text, int pixel_size, const Rect& box) {
    // A text laid out for a short line (a task row's name) would otherwise wrap out of its
    // rectangle into the widget under it. Smaller by a tenth at a time, down to a size still
    // read on a phone; one that does not fit even then is drawn at that size.
    int size = pixel_size;
    while (true) {
        glyphs_.clear();
        const TextExtent e =
            layout_.lay_out(text, size, box, TextAnchor::middle_center, true, glyphs_);
        if ((e.height <= box.h && e.width <= box.w) || size <= min_fitted_text_size) return size;
        size = std::max(min_fitted_text_size, std::min(size - 1, size * 9 / 10));
    }
}

void InterfaceBatch::build(const std::vector<Widget>& widgets, const Object* pressed,
                           const std::vector<DrawnLabel>& labels) {
    // Should the atlas start over half way, the glyphs laid before are gone from it: the frame is
    // laid once more, into the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto generation = atlas_.generation();
        vertices_.clear();
        for (const Widget& w : widgets) {
            if (w.parent < 0) {
                add_widget(w, pressed, nullptr);
                continue;
            }
            const Widget& p = widgets[static_cast<std::size_t>(w.parent)];
            const ParentWidget parent{p.window_rect, shows_own_picture(*p.object)};
            add_widget(w, pressed, &parent);
        }
        for (const DrawnLabel& l : labels) {
            const Label& label = l.label;
            const int size = label.font_size > 0
                                 ? pixel_size_of(static_cast<float>(label.font_size))
                                 : default_label_size;
            add_text(label.text, size, label.rect, label.alignment, clamped(label.color));
        }
        if (atlas_.generation() == generation) break;
    }
}

}  // namespace host::render
