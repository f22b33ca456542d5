#include "host/render/widget_layout.hpp"

#include <algorithm>

#include "host/object.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/platform/widgets.hpp"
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

struct Window {
    int width, height;
    std::vector<Widget>& out;
};

/// Lays out o's subtree. A canvas not yet found (fit null) starts at the first object with a
/// sized rectangle; below it every rectangle counts from the canvas's lower-left corner.
void lay_out(Object& o, const CanvasFit* fit, float canvas_h, int depth, Window& window) {
    if (!o.active_in_world()) return;
    CanvasFit own;
    Rect r = o.rect;
    if (!fit && has_size(r)) {
        // The canvas: it fills the window, whatever its own position says.
        canvas_h = r.h;
        own = fit_canvas(r.w, r.h, window.width, window.height);
        fit = &own;
        r.x = r.y = 0;
    }
    if (fit && has_size(r)) {
        const float top = canvas_h - (r.y + r.h);  // canvas units from the canvas's top
        window.out.push_back({&o,
                              {fit->x + r.x * fit->scale, fit->y + top * fit->scale,
                               r.w * fit->scale, r.h * fit->scale},
                              fit->scale,
                              depth});
    }
    const int child_depth = fit && has_size(o.rect) ? depth + 1 : depth;
    for (const auto& c : o.children())
        lay_out(*c, fit, canvas_h, child_depth, window);
}

bool catches_pointer(const Object& o) {
    return o.get_component<Image>() || o.get_component<Button>() ||
           o.get_component<JoystickPress>();
}

bool is_control(const Object& o) {
    return o.get_component<Button>() || o.get_component<JoystickPress>();
}

}  // namespace

std::vector<Widget> lay_out_widgets(const Runtime& rt, int width, int height) {
    std::vector<Widget> out;
    lay_out_widgets(rt, width, height, out);
    return out;
}

void lay_out_widgets(const Runtime& rt, int width, int height, std::vector<Widget>& out) {
    out.clear();
    Window window{width, height, out};
    for (const auto& root : rt.roots())
        lay_out(*root, nullptr, 0, 0, window);
}

Object* pointer_target(const std::vector<Widget>& widgets, float x, float y) {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        const Rect& r = it->window_rect;
        if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) continue;
        if (!catches_pointer(*it->object)) continue;
        for (Object* o = it->object; o; o = o->parent())
            if (is_control(*o)) return o;
        return nullptr;
    }
    return nullptr;
}

}  // namespace host::render
