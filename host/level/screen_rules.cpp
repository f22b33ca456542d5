#include "host/level/screen_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/components/widgets.hpp"
#include "host/object.hpp"
#include "host/quote.hpp"
#include "host/render/font.hpp"
#include "host/render/text_layout.hpp"

namespace host {

namespace {

using render::Widget;

/// Rectangles that only touch, or overlap by a rounding's worth, do not count.
constexpr float kSlack = 0.5f;

bool live(const Component* c) {
    return c && c->enabled();
}

const Button* button_of(const Widget& w) {
    const auto* b = w.object->get_component<Button>();
    return live(b) ? b : nullptr;
}

const Text* text_of(const Widget& w) {
    const auto* t = w.object->get_component<Text>();
    return live(t) && t->font_size > 0 && !t->text.empty() ? t : nullptr;
}

std::string path_of(const Object& o) {
    return escaped(o.path());
}

long units(float pixels, const Widget& w) {
    return std::lround(pixels / (w.scale > 0 ? w.scale : 1));
}

/// "W x H" canvas units.
std::string size_text(float w, float h, const Widget& at) {
    return std::to_string(units(w, at)) + " x " + std::to_string(units(h, at));
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool encloses(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

/// a is o or one of its ancestors.
bool is_ancestor_or_self(const Object* a, const Object* o) {
    for (; o; o = o->parent())
        if (o == a) return true;
    return false;
}

/// Where a press at the centre of w lands: w's own control when nothing lies over it.
bool pressable(const std::vector<Widget>& widgets, const Widget& w) {
    const Rect& r = w.window_rect;
    return render::pointer_target(widgets, r.x + r.w / 2, r.y + r.h / 2) == w.object;
}

std::size_t index_of(const std::vector<Widget>& widgets, const Widget& w) {
    return static_cast<std::size_t>(&w - widgets.data());
}

/// The widgets drawn over `button` that come with the cover at index `cover`: the cover's
/// outermost widget ancestor that is not an ancestor of the button too (a popup, a panel), with
/// everything under it, as the range [first, last) of the list.
std::pair<std::size_t, std::size_t> cover_branch(const std::vector<Widget>& widgets,
                                                 std::size_t button, std::size_t cover) {
    std::size_t top = cover;
    for (;;) {
        const int parent = widgets[top].parent;
        if (parent < 0) break;
        const auto p = static_cast<std::size_t>(parent);
        if (is_ancestor_or_self(widgets[p].object, widgets[button].object)) break;
        top = p;
    }
    // A parent comes before its children, and its subtree runs on until a widget no deeper.
    std::size_t last = top + 1;
    while (last < widgets.size() && widgets[last].depth > widgets[top].depth)
        ++last;
    return {top, last};
}

/// Whether the widget at index i is drawn as a solid picture. One with a sprite over the whole of
/// its parent's rectangle is drawn as a frame around it, and what lies under it still shows.
bool hides(const std::vector<Widget>& widgets, std::size_t i) {
    const Image* image = widgets[i].object->get_component<Image>();
    if (!live(image)) return false;
    const int parent = widgets[i].parent;
    return !(
        image->sprite && parent >= 0 &&
        encloses(widgets[i].window_rect, widgets[static_cast<std::size_t>(parent)].window_rect));
}

/// Whether the widget at index `under` is out of sight where it meets the one at `over`: a
/// picture that `over` sits on (a popup's backdrop, a panel) is drawn after it and spreads over
/// the whole of the place they share.
bool hidden_under_panel(const std::vector<Widget>& widgets, std::size_t under, std::size_t over,
                        const Rect& shared) {
    for (int p = widgets[over].parent; p >= 0; p = widgets[static_cast<std::size_t>(p)].parent) {
        const auto i = static_cast<std::size_t>(p);
        if (i <= under) break;
        if (hides(widgets, i) && encloses(widgets[i].window_rect, shared)) return true;
    }
    return false;
}

bool in_range(std::size_t i, std::pair<std::size_t, std::size_t> range) {
    return i >= range.first && i < range.second;
}

/// What the widgets of a cover's branch hold that tells how long it stays.
struct CoverKind {
    bool progress = false;  // a filled picture: a wait screen, which the game takes away itself
    bool writing = false;   // a text or a button: something for the player to read or press
};

/// Whether the widget at index i spreads over the whole of its canvas: a layer of the screen.
bool screen_wide(const std::vector<Widget>& widgets, std::size_t i) {
    std::size_t root = i;
    while (widgets[root].parent >= 0)
        root = static_cast<std::size_t>(widgets[root].parent);
    return encloses(widgets[i].window_rect, widgets[root].window_rect);
}

CoverKind kind_of(const std::vector<Widget>& widgets, std::pair<std::size_t, std::size_t> branch) {
    CoverKind k;
    for (std::size_t i = branch.first; i < branch.second; ++i) {
        const Image* image = widgets[i].object->get_component<Image>();
        k.progress = k.progress || (live(image) && image->filled);
        k.writing = k.writing || text_of(widgets[i]) || button_of(widgets[i]);
    }
    return k;
}

}  // namespace

void find_covered_buttons(const std::vector<Widget>& widgets, std::vector<ScreenFinding>& out) {
    for (const Widget& w : widgets) {
        if (!button_of(w)) continue;
        const Rect& r = w.window_rect;
        const Widget* under = render::widget_under(widgets, r.x + r.w / 2, r.y + r.h / 2);
        // The button's own picture, label or icon takes the press for it.
        if (!under || is_ancestor_or_self(w.object, under->object)) continue;
        const std::size_t button = index_of(widgets, w), cover = index_of(widgets, *under);
        const auto branch = cover_branch(widgets, button, cover);
        // A layer over the whole screen may be one the game lifts by itself.
        const bool layer = screen_wide(widgets, branch.first);
        const CoverKind kind = kind_of(widgets, branch);
        // What lies under a wait screen waits with it.
        if (layer && kind.progress) continue;
        // Hidden whole when every corner lands on the cover's branch too.
        const float in = kSlack;
        bool hidden = true;
        for (auto [x, y] :
             {std::pair{r.x + in, r.y + in}, std::pair{r.x + r.w - in, r.y + in},
              std::pair{r.x + in, r.y + r.h - in}, std::pair{r.x + r.w - in, r.y + r.h - in}}) {
            const Widget* at = render::widget_under(widgets, x, y);
            hidden = hidden && at && in_range(index_of(widgets, *at), branch);
        }
        const std::string cover_path = path_of(*under->object);
        if (!hidden) {
            const Rect covered = intersection(r, under->window_rect);
            out.push_back({w.object, "its tap point is under " + cover_path + ", which covers " +
                                         size_text(covered.w, covered.h, w) + " of its " +
                                         size_text(r.w, r.h, w) +
                                         " units: a player sees it and cannot press it"});
            continue;
        }
        // A bare shade (a fade, a dimmer while results come in) is lifted by the game: nothing
        // on it says the player should do anything.
        if (layer && !kind.writing) continue;
        bool way_out = false;
        for (std::size_t i = branch.first; i < branch.second && !way_out; ++i) {
            const Button* b = button_of(widgets[i]);
            way_out = b && b->interactable && pressable(widgets, widgets[i]);
        }
        if (!way_out)
            out.push_back({w.object, "hidden whole under " +
                                         path_of(*widgets[branch.first].object) +
                                         ", which has no button of its own to press: a player "
                                         "who reaches this screen is stuck"});
    }
}

void find_texts_out_of_bounds(const std::vector<Widget>& widgets, render::TextLayout& layout,
                              std::vector<ScreenFinding>& out) {
    std::vector<render::PlacedGlyph> glyphs;
    for (const Widget& w : widgets) {
        const Text* text = text_of(w);
        if (!text) continue;
        const Rect& r = w.window_rect;
        glyphs.clear();
        // As the window draws a widget's text: centred, wrapped at its rectangle's width.
        const render::TextExtent extent = layout.lay_out(
            text->text, render::pixel_size_of(static_cast<float>(text->font_size) * w.scale), r,
            TextAnchor::middle_center, true, glyphs);
        const std::string what =
            quoted(text->text) + " at font size " + std::to_string(text->font_size) + " ";
        if (extent.word_broken || extent.width > r.w + kSlack) {
            out.push_back({w.object, what + "has a word wider than its rectangle's " +
                                         std::to_string(units(r.w, w)) +
                                         " units: it is broken between letters"});
        } else if (extent.height > r.h + kSlack) {
            out.push_back({w.object, what + "takes " + std::to_string(extent.lines) +
                                         (extent.lines == 1 ? " line, " : " lines, ") +
                                         std::to_string(units(extent.height, w)) +
                                         " units high, in a rectangle " +
                                         std::to_string(units(r.h, w)) + " high"});
        }
    }
}

/// Where w's text is drawn: the block of its lines, centred in its rectangle as the window lays
/// it out.
Rect ink_of(const Widget& w, const Text& text, render::TextLayout& layout,
            std::vector<render::PlacedGlyph>& glyphs) {
    const Rect& r = w.window_rect;
    glyphs.clear();
    const render::TextExtent e = layout.lay_out(
        text.text, render::pixel_size_of(static_cast<float>(text.font_size) * w.scale), r,
        TextAnchor::middle_center, true, glyphs);
    return {r.x + (r.w - e.width) / 2, r.y + (r.h - e.height) / 2, e.width, e.height};
}

void find_overlapping_texts(const std::vector<Widget>& widgets, render::TextLayout* layout,
                            std::vector<ScreenFinding>& out) {
    std::vector<render::PlacedGlyph> glyphs;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const Widget& a = widgets[i];
        const bool a_text = text_of(a) != nullptr, a_button = button_of(a) != nullptr;
        if (!a_text && !a_button) continue;
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            const Widget& b = widgets[j];
            const bool b_text = text_of(b) != nullptr, b_button = button_of(b) != nullptr;
            // Two buttons side by side are the hit test's business; a text is in each pair.
            if (!(a_text && (b_text || b_button)) && !(b_text && a_button)) continue;
            Rect both = intersection(a.window_rect, b.window_rect);
            // A button's own label, a panel's own title: one lies in the other by design. Yet a
            // text inside another's rectangle (a price on a labelled button) must keep clear of
            // the other's letters.
            if (is_ancestor_or_self(a.object, b.object) ||
                is_ancestor_or_self(b.object, a.object)) {
                if (!layout || !a_text || !b_text) continue;
                both = intersection(ink_of(a, *text_of(a), *layout, glyphs),
                                    ink_of(b, *text_of(b), *layout, glyphs));
            }
            if (both.w <= kSlack || both.h <= kSlack) continue;
            if (hidden_under_panel(widgets, i, j, both)) continue;
            const Widget& text = a_text ? a : b;
            const Widget& other = a_text ? b : a;
            const char* kind = button_of(other) ? "the button " : "the text ";
            out.push_back({text.object, "overlaps " + std::string(kind) + path_of(*other.object) +
                                            " by " + size_text(both.w, both.h, text) + " units"});
        }
    }
}

}  // namespace host
