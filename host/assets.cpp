/*
 * Keeps each sprite and material in its own allocation under its name. Adding a name again
 * overwrites the object in place, so pointers handed out earlier see the new contents; looking up
 * an unknown name gives null.
 */
#include "host/assets.hpp"

namespace host {

Sprite& Assets::add_sprite(Sprite s) {
    auto& slot = sprites_[s.name];
    if (slot)
        *slot = std::move(s);
    else
        slot = std::make_unique<Sprite>(std::move(s));
    return *slot;
}

Material& Assets::add_material(Material m) {
    auto& slot = materials_[m.name];
    if (slot)
        *slot = std::move(m);
    else
        slot = std::make_unique<Material>(std::move(m));
    return *slot;
}

Sprite* Assets::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

Material* Assets::material(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

}  // namespace host
