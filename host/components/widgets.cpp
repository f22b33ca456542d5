/*
 * Sizes an image's object to its sprite, finds a button's picture on its own object, and turns
 * clicks into events.
 */
#include "host/components/widgets.hpp"

#include "host/object.hpp"

namespace host {

void Image::set_native_size() {
    if (!sprite) return;
    object().rect.w = static_cast<float>(sprite->width);
    object().rect.h = static_cast<float>(sprite->height);
}

Image* Button::image() const {
    return object().get_component<Image>();
}

bool Button::click() {
    if (!interactable || !is_active_and_enabled()) return false;
    on_click.fire();
    return true;
}

}  // namespace host
