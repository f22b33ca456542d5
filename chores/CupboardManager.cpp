/*
 * Looks up the door's glow options on creation; without a door, or without options on it, the
 * reference set in level data stays.
 */
#include "chores/CupboardManager.hpp"

void CupboardManager::on_create() {
    if (host::Object* door = _CupboardDoor.get())
        if (GlowOptions* g = door->get_component<GlowOptions>()) _glowOptions = g;
}

void CupboardManager::describe(host::TypeBuilder<CupboardManager>& t) {
    t.field("_CupboardDoor", &CupboardManager::_CupboardDoor);
    t.field("_glowOptions", &CupboardManager::_glowOptions);
}
