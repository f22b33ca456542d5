#include "host/render/widget_layout.hpp"

#include <algorithm>

#include "host/components/widgets.hpp"
#include "host/object.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/runtime.hpp"

namespace host::render {

CanvasFit fit_canvas(float w, float h, int width, int height) {
    const float win_w = static_cast<float>(std::max(width, 1));
    const float win_h = static_cast<float>(std::max(height, 1));
    if (!(w > 0) || !(h > 0)) return {};
    const float scale = std::min(win_w / w, win_h / h);
    return {scale, (win_w - w * scale) / 2, (win_h - h * scale) / 2};
}

namespace {

bool has_size(const Rect& r) {
    return r.w > 0 && r.h > 0;
}

/// Where a widget's subtree is moved from where the rectangles put it, in canvas units.
struct Shift {
    float x = 0, y = 0;
};

/// A subtree drawn over another object: laid out right after that object's subtree.
struct Deferred {
    Object* object;
    const Object* over;
    CanvasFit fit;
    float canvas_h;
    int depth, parent;
    Shift shift;
};

struct Window {
    int width, height;
    std::vector<Widget>& out;
    const ShownTest* shown;  // null: what is active in the world
    std::vector<Deferred> waiting;
    /// The objects whose subtrees are laid out, for a picture drawn over one of them.
    std::vector<const Object*> laid_out;

    [[nodiscard]] bool shows(const Object& o) const {
        return shown ? (*shown)(o) : o.active_in_world();
    }
};

/// The object o's picture is drawn over; null when it is drawn where the tree puts it.
const Object* drawn_over(const Object& o) {
    const Image* image = o.get_component<Image>();
    return image && image->enabled() ? image->drawn_over.get() : nullptr;
}

void lay_out_waiting(const Object* over, Window& window);

/// Lays out o's subtree. A canvas not yet found (fit null) starts at the first object with a
/// sized rectangle; below it every rectangle counts from the canvas's lower-left corner, moved by
/// `shift` (what a placed or stacked ancestor moved).
void lay_out(Object& o, const CanvasFit* fit, float canvas_h, int depth, int parent, Shift shift,
             Window& window, bool deferred = false) {
    if (!window.shows(o)) return;
    if (const Object* over = fit && !deferred ? drawn_over(o) : nullptr;
        over &&
        std::find(window.laid_out.begin(), window.laid_out.end(), over) == window.laid_out.end()) {
        window.waiting.push_back({&o, over, *fit, canvas_h, depth, parent, shift});
        return;
    }
    CanvasFit own;
    Rect r = o.rect;
    if (!fit && has_size(r)) {
        // The canvas: it fills the window, whatever its own position says.
        canvas_h = r.h;
        own = fit_canvas(r.w, r.h, window.width, window.height);
        fit = &own;
        r.x = r.y = 0;
    } else if (fit) {
        r.x += shift.x;
        r.y += shift.y;
        // A widget that code moves (a gem flying to the cash counter) or data places by position
        // is centred on that point, and takes its children along.
        const Vec3 at = o.transform().position();
        if (has_size(r) && (at.x != 0 || at.y != 0)) {
            const float dx = at.x - (r.x + r.w / 2), dy = at.y - (r.y + r.h / 2);
            r.x += dx;
            r.y += dy;
            shift.x += dx;
            shift.y += dy;
        }
    }
    const bool widget = fit && has_size(r);
    if (widget) {
        const float top = canvas_h - (r.y + r.h);  // canvas units from the canvas's top
        window.out.push_back({&o,
                              {fit->x + r.x * fit->scale, fit->y + top * fit->scale,
                               r.w * fit->scale, r.h * fit->scale},
                              fit->scale,
                              depth,
                              parent});
    }
    const int child_depth = widget ? depth + 1 : depth;
    const int child_parent = widget ? static_cast<int>(window.out.size()) - 1 : parent;
    const auto* stack = widget ? o.get_component<VerticalLayoutGroup>() : nullptr;
    float next_top = r.y + r.h - (stack ? stack->padding : 0);  // a stack's next row's top
    for (const auto& c : o.children()) {
        Shift child_shift = shift;
        if (stack && window.shows(*c) && has_size(c->rect)) {
            // Rows one under the other from the stack's top-left corner, whatever their own
            // rectangles' corners say (rows made from a template all start at the same place).
            child_shift.x = r.x + stack->padding - c->rect.x;
            child_shift.y = next_top - c->rect.h - c->rect.y;
            next_top -= c->rect.h + stack->spacing;
        }
        lay_out(*c, fit, canvas_h, child_depth, child_parent, child_shift, window);
    }
    if (!fit) return;
    window.laid_out.push_back(&o);
    lay_out_waiting(&o, window);
}

void lay_out_waiting(const Object* over, Window& window) {
    // Each in the order met; one drawn over a subtree laid out here comes after that one. Laying
    // one out may take others off the list or add to it, so the search starts over each time.
    for (std::size_t i = 0; i < window.waiting.size();) {
        if (over && window.waiting[i].over != over) {
            ++i;
            continue;
        }
        const Deferred d = window.waiting[i];
        window.waiting.erase(window.waiting.begin() + static_cast<std::ptrdiff_t>(i));
        lay_out(*d.object, &d.fit, d.canvas_h, d.depth, d.parent, d.shift, window, true);
        i = 0;
    }
}

bool is_control(const Object& o) {
    return o.get_component<Button>() || o.get_component<JoystickPress>() ||
           o.get_component<OnScreenJoystick>();
}

/// The nearest object from o upwards that is a control; null when o belongs to none.
Object* control_of(Object* o) {
    for (; o; o = o->parent())
        if (is_control(*o)) return o;
    return nullptr;
}

bool inside(const Ring& ring, float x, float y) {
    const float dx = x - ring.x, dy = y - ring.y;
    return dx * dx + dy * dy <= ring.radius * ring.radius;
}

}  // namespace

std::vector<Widget> lay_out_widgets(const Runtime& rt, int width, int height) {
    std::vector<Widget> out;
    lay_out_widgets(rt, width, height, out);
    return out;
}

namespace {
/// The draw order of root's canvas: a CanvasOrder on the root or on one of its children.
int canvas_order(const Object& root) {
    if (const auto* c = root.get_component<CanvasOrder>(); c && c->enabled()) return c->order;
    for (const auto& child : root.children())
        if (const auto* c = child->get_component<CanvasOrder>(); c && c->enabled()) return c->order;
    return 0;
}

void lay_out_roots(const Runtime& rt, Window& window) {
    // Stable: trees of one order keep the order they stand in.
    std::vector<std::pair<int, Object*>> ordered;
    ordered.reserve(rt.roots().size());
    bool any = false;
    for (const auto& root : rt.roots()) {
        const int order = canvas_order(*root);
        any = any || order != 0;
        ordered.emplace_back(order, root.get());
    }
    if (any)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, root] : ordered) {
        lay_out(*root, nullptr, 0, 0, -1, {}, window);
        // Drawn over what this root does not show (inactive, elsewhere): at the end of its canvas.
        lay_out_waiting(nullptr, window);
        window.laid_out.clear();
    }
}
}  // namespace

void lay_out_widgets(const Runtime& rt, int width, int height, std::vector<Widget>& out) {
    out.clear();
    Window window{width, height, out, nullptr, {}, {}};
    lay_out_roots(rt, window);
}

void lay_out_widgets(const Runtime& rt, int width, int height, std::vector<Widget>& out,
                     const ShownTest& shown) {
    out.clear();
    Window window{width, height, out, &shown, {}, {}};
    lay_out_roots(rt, window);
}

bool catches_pointer(const Object& o) {
    const Image* image = o.get_component<Image>();
    return (image && image->catches_pointers) || is_control(o);
}

Ring ring_in(const Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2, std::min(r.w, r.h) / 2};
}

const Widget* widget_of(const std::vector<Widget>& widgets, const Object* o) {
    for (const Widget& w : widgets)
        if (w.object == o) return &w;
    return nullptr;
}

void move_subtree(std::vector<Widget>& widgets, const Object* root, float dx, float dy) {
    // A parent comes before its children, so one pass finds every descendant.
    std::vector<bool> moved(widgets.size(), false);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        Widget& w = widgets[i];
        moved[i] = w.object == root || (w.parent >= 0 && moved[static_cast<std::size_t>(w.parent)]);
        if (!moved[i]) continue;
        w.window_rect.x += dx;
        w.window_rect.y += dy;
    }
}

const Widget* widget_under(const std::vector<Widget>& widgets, float x, float y) {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        const Rect& r = it->window_rect;
        if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) continue;
        if (!catches_pointer(*it->object)) continue;
        // A joystick takes only what lands inside its ring.
        const Object* control = control_of(it->object);
        if (control && control->get_component<OnScreenJoystick>()) {
            const Widget* ring = widget_of(widgets, control);
            if (!ring || !inside(ring_in(ring->window_rect), x, y)) continue;
        }
        return &*it;
    }
    return nullptr;
}

Object* pointer_target(const std::vector<Widget>& widgets, float x, float y) {
    const Widget* under = widget_under(widgets, x, y);
    return under ? control_of(under->object) : nullptr;
}

}  // namespace host::render
