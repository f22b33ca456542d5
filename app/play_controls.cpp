/*
 * Turns a pointer position or an object path into the control the input mapping acts on. Both
 * lookups end in control_of, except that a pointer on an on-screen joystick yields its ring
 * instead.
 */
#include "app/play_controls.hpp"

#include "host/components/widgets.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/render/widget_layout.hpp"

namespace app {

namespace {

// Accepts only objects active in the world that carry a JoystickPress or a Button. With both
// components the JoystickPress decides, so the control is marked as a press.
std::optional<host::window::Control> control_of(const host::Object* o) {
    if (!o || !o->active_in_world()) return std::nullopt;
    const bool press = o->get_component<host::JoystickPress>() != nullptr;
    if (!press && !o->get_component<host::Button>()) return std::nullopt;
    return host::window::Control{o->path(), press, std::nullopt};
}

}  // namespace

host::window::MappingSettings play_mapping_settings() {
    using host::window::PadButton;
    host::window::MappingSettings settings;
    settings.pad_controls = {
        {PadButton::south, std::string(hud::action)},
        {PadButton::east, std::string(hud::drop)},
        {PadButton::west, std::string(hud::throw_)},
        {PadButton::north, std::string(hud::jump)},
    };
    return settings;
}

std::optional<host::window::Control> PlayControls::at(float x, float y) {
    // Laid out anew on each call, so the hit test follows the current scene and the size last
    // given to resize.
    const auto widgets = host::render::lay_out_widgets(rt_, width_, height_);
    const host::Object* target = host::render::pointer_target(widgets, x, y);
    if (target && target->get_component<host::OnScreenJoystick>()) {
        // The ring as it is drawn: the hit test took only what lands inside it.
        const host::render::Widget* w = host::render::widget_of(widgets, target);
        if (!w) return std::nullopt;
        const host::render::Ring r = host::render::ring_in(w->window_rect);
        return host::window::Control{target->path(), false,
                                     host::window::StickRing{r.x, r.y, r.radius}};
    }
    return control_of(target);
}

std::optional<host::window::Control> PlayControls::named(std::string_view path) {
    // A path that finds nothing needs no check here, since control_of answers null with nullopt.
    return control_of(rt_.find(path));
}

}  // namespace app
