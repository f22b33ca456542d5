/*
 * Turns an object's path into a press at the middle of its widget, or into the reason that press
 * cannot land. The checks run in order: object, Button, active and enabled state, then the layout
 * of the screen and the hit test. A click the button does not take is logged and still returns
 * nullopt, so only returned text means a refusal.
 */
#include "app/click_by_name.hpp"

#include <algorithm>

#include "app/quote.hpp"
#include "app/state_dump.hpp"
#include "host/components/widgets.hpp"
#include "host/render/widget_layout.hpp"

namespace app {

namespace {

void ignored(host::Runtime& rt) {
    rt.log().info("(click ignored: button not interactable or not active)");
}

}  // namespace

std::optional<std::string> click_by_name(host::Runtime& rt, const std::string& path) {
    host::Object* o = rt.find(path);
    if (!o) return "no object at " + quote(path);
    auto* b = o->get_component<host::Button>();
    if (!b) return quote(path) + " has no Button";
    // A button switched off is on no screen: the click is ignored, as it always was.
    if (!o->active_in_world() || !b->enabled()) {
        ignored(rt);
        return std::nullopt;
    }
    const host::Screen& screen = rt.screen();
    const auto widgets = host::render::lay_out_widgets(rt, screen.width(), screen.height());
    const auto mine = std::find_if(widgets.begin(), widgets.end(),
                                   [&](const host::render::Widget& w) { return w.object == o; });
    if (mine == widgets.end())
        return quote(path) + " is not on the screen: no rectangle of some size under a canvas";
    const host::Rect& r = mine->window_rect;
    // A widget at x 100, y 20 with w 50, h 10 is pressed at (125, 25).
    const float x = r.x + r.w / 2, y = r.y + r.h / 2;
    const host::Object* target = host::render::pointer_target(widgets, x, y);
    if (target != o) {
        const host::render::Widget* under = host::render::widget_under(widgets, x, y);
        const host::Object* cover = under ? under->object : nullptr;
        // The widget under the point is named first; the object that takes the press is added only
        // when it is a different one.
        return quote(path) + " is covered at its centre (" + rounded(x).dump() + ", " +
               rounded(y).dump() + ") by " + (cover ? quote(cover->path()) : "nothing") +
               (target && target != cover ? ", a part of " + quote(target->path()) : "") +
               ", which takes the press";
    }
    if (!b->click()) ignored(rt);
    return std::nullopt;
}

}  // namespace app
