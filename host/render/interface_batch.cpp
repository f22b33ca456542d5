#include "host/render/interface_batch.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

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
// The solid cell is 2 x 2, so 1 is the point where its four pixels meet, and whichever of them is
// sampled is fully covered.
constexpr float solid_v = (GlyphAtlas::solid_y() + 1.0f) / atlas_size;

constexpr Color panel_colour{0.86f, 0.87f, 0.9f, 1};
constexpr Color panel_rim_colour{0.45f, 0.47f, 0.52f, 1};
constexpr float pi = 3.14159265358979f;

bool live(const Component* c) {
    return c && c->enabled();
}

/// A widget whose own text or a child's says what it is: its picture's name would only clutter.
bool has_writing(const Object& o) {
    // The search stops at direct children: text deeper down does not keep the name away.
    if (live(o.get_component<Text>())) return true;
    for (const auto& c : o.children())
        if (c->active_self() && live(c->get_component<Text>())) return true;
    return false;
}

}  // namespace

FillStyle fill_style_of(float w, float h) {
    // The negated tests also catch NaN. Below, 100 x 80 is still a sweep, as 100 is not above 80 *
    // 1.25, while 101 x 80 is a bar.
    if (!(w > 0) || !(h > 0)) return FillStyle::bar_from_left;
    if (w > h * 1.25f) return FillStyle::bar_from_left;
    if (h > w * 1.25f) return FillStyle::bar_from_bottom;
    return FillStyle::sweep;
}

void InterfaceBatch::add_triangle(float x0, float y0, float x1, float y1, float x2, float y2,
                                  Color c) {
    use(-1);
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}, std::pair{x2, y2}})
        vertices_.push_back({x, y, solid_u, solid_v, {c.r, c.g, c.b, c.a}});
}

void InterfaceBatch::add_rect(const Rect& r, Color c) {
    // Written as negations so that a NaN size or alpha is dropped along with zero and negative
    // ones.
    if (!(r.w > 0) || !(r.h > 0) || !(c.a > 0)) return;
    const float x1 = r.x + r.w, y1 = r.y + r.h;
    add_triangle(r.x, r.y, x1, r.y, x1, y1, c);
    add_triangle(r.x, r.y, x1, y1, r.x, y1, c);
}

void InterfaceBatch::add_mapped_triangle(const float (&xy)[6], const Rect& over,
                                         const PictureArea& area, Color c) {
    use(area.picture, area.greyed);
    for (int i = 0; i < 6; i += 2) {
        const float fx = over.w > 0 ? (xy[i] - over.x) / over.w : 0;
        const float fy = over.h > 0 ? (xy[i + 1] - over.y) / over.h : 0;
        vertices_.push_back({xy[i],
                             xy[i + 1],
                             area.u0 + (area.u1 - area.u0) * fx,
                             area.v0 + (area.v1 - area.v0) * fy,
                             {c.r, c.g, c.b, c.a}});
    }
}

void InterfaceBatch::add_picture(const Rect& r, const PictureArea& area, Color c) {
    if (!(r.w > 0) || !(r.h > 0) || !(c.a > 0)) return;
    const float x1 = r.x + r.w, y1 = r.y + r.h;
    add_mapped_triangle({r.x, r.y, x1, r.y, x1, y1}, r, area, c);
    add_mapped_triangle({r.x, r.y, x1, y1, r.x, y1}, r, area, c);
}

void InterfaceBatch::add_fill(const Rect& r, float fill, FillStyle style, Color c,
                              const PictureArea* area) {
    fill = std::clamp(std::isnan(fill) ? 0.0f : fill, 0.0f, 1.0f);
    if (fill <= 0) return;
    // A part of r, flat or showing the part of the picture under it.
    auto part = [&](const Rect& p) {
        if (!area) return add_rect(p, c);
        if (!(p.w > 0) || !(p.h > 0) || !(c.a > 0)) return;
        const float x1 = p.x + p.w, y1 = p.y + p.h;
        add_mapped_triangle({p.x, p.y, x1, p.y, x1, y1}, r, *area, c);
        add_mapped_triangle({p.x, p.y, x1, y1, p.x, y1}, r, *area, c);
    };
    if (style == FillStyle::bar_from_left) return part({r.x, r.y, r.w * fill, r.h});
    if (style == FillStyle::bar_from_bottom)
        return part({r.x, r.y + r.h * (1 - fill), r.w, r.h * fill});
    if (fill >= 1) return part(r);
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
        if (area)
            add_mapped_triangle({cx, cy, x0, y0, x1, y1}, r, *area, c);
        else
            add_triangle(cx, cy, x0, y0, x1, y1, c);
    }
}

void InterfaceBatch::add_text(std::string_view text, int pixel_size, const Rect& box,
                              TextAnchor anchor, Color c) {
    if (text.empty() || !(c.a > 0)) return;
    use(-1);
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
    if (live(image) && add_atlas_image(w, *image, button, &o == pressed)) {
        // Drawn from its atlas.
    } else if (live(image)) {
        const Sprite* sprite = image->sprite;
        if (sprite && placeholders_seen_.insert(sprite->name).second)
            new_placeholders_.push_back(sprite->name);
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

std::vector<std::string> InterfaceBatch::take_new_placeholders() {
    return std::exchange(new_placeholders_, {});
}

PictureArea InterfaceBatch::area_of(const art::SpriteAtlases::Found& f, int k,
                                    const art::PixelRect& px) const {
    const art::AtlasSheet& sheet = pictures_->sheets()[static_cast<std::size_t>(f.sheet)];
    const float w = static_cast<float>(sheet.width[k]), h = static_cast<float>(sheet.height[k]);
    return {f.sheet * 2 + k, static_cast<float>(px.x) / w, static_cast<float>(px.y) / h,
            static_cast<float>(px.x + px.w) / w, static_cast<float>(px.y + px.h) / h};
}

bool InterfaceBatch::add_atlas_image(const Widget& w, const Image& image, const Button* button,
                                     bool pressed) {
    if (!pictures_ || pictures_->empty() || !image.sprite) return false;
    const std::string& name = image.sprite->name;
    auto found = pictures_->find(name);
    if (!found.sprite) return false;
    Color c = image.color;
    bool grey = false;
    // A held or unavailable button shows its own look when the art has one; else the usual
    // darkening or greying of its picture.
    if (button && !button->interactable) {
        if (auto d = pictures_->find(name + "_Disabled"); d.sprite)
            found = d;
        else
            grey = true;
    } else if (button && pressed) {
        if (auto p = pictures_->find(name + "_Pressed"); p.sprite)
            found = p;
        else
            c = render::pressed(c);
    }
    c = clamped(c);
    const art::SheetSprite& sp = *found.sprite;
    const Rect& r = w.window_rect;
    const bool sliced = sp.sliced() && !image.filled;
    // The 2x picture once the picture is drawn larger than its reference size: a sliced one's
    // corners grow with the canvas's scale, a stretched one with its rectangle.
    const float ratio =
        sliced ? w.scale
               : std::max(r.w / static_cast<float>(sp.width), r.h / static_cast<float>(sp.height));
    const int k = ratio > 1.0f ? 1 : 0;
    const art::PixelRect& px = sp.at[k];
    if (image.filled) {
        PictureArea area = area_of(found, k, px);
        area.greyed = grey;
        add_fill(r, image.fill_amount(),
                 fill_style_of(static_cast<float>(sp.width), static_cast<float>(sp.height)), c,
                 &area);
        return true;
    }
    if (!sliced) {
        // Half a texel in at each side: a picture stretched larger would blend its edge pixels
        // with the transparent padding around it.
        PictureArea area = area_of(found, k, px);
        const art::AtlasSheet& in = pictures_->sheets()[static_cast<std::size_t>(found.sheet)];
        area.u0 += 0.5f / static_cast<float>(in.width[k]);
        area.u1 -= 0.5f / static_cast<float>(in.width[k]);
        area.v0 += 0.5f / static_cast<float>(in.height[k]);
        area.v1 -= 0.5f / static_cast<float>(in.height[k]);
        area.greyed = grey;
        add_picture(r, area, c);
        return true;
    }
    // Nine pieces: the corners at their size, the edges stretched one way, the middle both. Two
    // borders wider than the rectangle share it in their proportion.
    const float s = static_cast<float>(art::atlas_scales[k]);
    float dl = sp.slice[0] * w.scale, db = sp.slice[1] * w.scale, dr = sp.slice[2] * w.scale,
          dt = sp.slice[3] * w.scale;
    if (dl + dr > r.w) {
        const float f = r.w / (dl + dr);
        dl *= f;
        dr *= f;
    }
    if (dt + db > r.h) {
        const float f = r.h / (dt + db);
        dt *= f;
        db *= f;
    }
    const float xs[4] = {r.x, r.x + dl, r.x + r.w - dr, r.x + r.w};
    const float ys[4] = {r.y, r.y + dt, r.y + r.h - db, r.y + r.h};
    const float px_x[4] = {static_cast<float>(px.x), px.x + sp.slice[0] * s,
                           px.x + px.w - sp.slice[2] * s, static_cast<float>(px.x + px.w)};
    const float px_y[4] = {static_cast<float>(px.y), px.y + sp.slice[3] * s,
                           px.y + px.h - sp.slice[1] * s, static_cast<float>(px.y + px.h)};
    const art::AtlasSheet& sheet = pictures_->sheets()[static_cast<std::size_t>(found.sheet)];
    const float tw = static_cast<float>(sheet.width[k]), th = static_cast<float>(sheet.height[k]);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // The edges and the middle are stretched: half a texel in along the stretch, so
            // that they do not blend with the border beside them.
            const float ix = i == 1 ? 0.5f : 0, iy = j == 1 ? 0.5f : 0;
            const PictureArea area{found.sheet * 2 + k,     (px_x[i] + ix) / tw,
                                   (px_y[j] + iy) / th,     (px_x[i + 1] - ix) / tw,
                                   (px_y[j + 1] - iy) / th, grey};
            add_picture(piece, area, c);
        }
    return true;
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
        clear();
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
