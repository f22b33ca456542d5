#include "app/bot_thumb.hpp"

#include "app/session_recording.hpp"
#include "host/components/widgets.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/render/widget_layout.hpp"

namespace app {

namespace {

// The step goes in at the frame boundary where the tap happens, as a replay applies it.
void record(host::Runtime& rt, const Action& step) {
    if (SessionRecording* r = rt.slot<ThumbRecord>().recording)
        r->add(rt.clock().real_time(), step);
}

}  // namespace

bool thumb_reaches(host::Runtime& rt, const host::Object& o) {
    if (!o.active_in_world()) return false;
    const host::Screen& screen = rt.screen();
    const auto widgets = host::render::lay_out_widgets(rt, screen.width(), screen.height());
    const host::render::Widget* mine = host::render::widget_of(widgets, &o);
    if (!mine) return false;
    const host::Rect& r = mine->window_rect;
    // A control's own target may be an ancestor (a label inside a button passes the press on).
    for (const host::Object* hit =
             host::render::pointer_target(widgets, r.x + r.w / 2, r.y + r.h / 2);
         hit; hit = hit->parent())
        if (hit == &o) return true;
    return false;
}

bool thumb_click(host::Runtime& rt, host::Object& o) {
    auto* b = o.get_component<host::Button>();
    if (!b || !b->enabled() || !b->interactable || !thumb_reaches(rt, o)) return false;
    if (!b->click()) return false;
    record(rt, steps::Click{o.path()});
    return true;
}

bool thumb_press(host::Runtime& rt, host::Object& o) {
    auto* j = o.get_component<host::JoystickPress>();
    if (!j || !j->enabled() || !thumb_reaches(rt, o)) return false;
    if (!j->press()) return false;
    record(rt, steps::Press{o.path()});
    return true;
}

void thumb_lift(host::Object& o) {
    if (auto* j = o.get_component<host::JoystickPress>()) {
        j->release();
        record(o.runtime(), steps::Release{o.path()});
    }
}

}  // namespace app
