/*
 * Adds the shared glow material to the renderers in three lists and takes it off again. Creation
 * fills a list from the object's own components only when level data left it empty. Adding
 * remembers the material in _Glow and removal looks for that same pointer, so a removal before the
 * first add does nothing.
 */
#include "chores/GlowOptions.hpp"

#include <algorithm>

#include "core/GameManager.hpp"

void GlowOptions::on_create() {
    // Each list is filled on its own, so a mesh renderer found here stands in two lists and gets
    // the glow once for each.
    if (all_Renders.empty())
        if (auto* r = object().get_component<host::MeshRenderer>()) all_Renders.emplace_back(r);
    if (all_Renders_Only.empty())
        if (auto* r = object().get_component<host::Renderer>()) all_Renders_Only.emplace_back(r);
    if (all_SkinnedRenders.empty())
        if (auto* r = object().get_component<host::SkinnedMeshRenderer>())
            all_SkinnedRenders.emplace_back(r);
}

namespace {
// Skips absent references, so a list may hold empty entries.
template <class List, class Fn>
void each_renderer(const List& list, Fn fn) {
    for (const auto& ref : list)
        if (host::Renderer* r = ref.get()) fn(*r);
}
}  // namespace

// Calls stack: adding twice appends two copies for each list entry, which then takes two removals
// to clear.
void GlowOptions::Add_Glowing() {
    GameManager* gm = GameManager::Instance(runtime()).get();
    _Glow = gm ? gm->highlight.GlowMaterial : nullptr;
    if (!_Glow) return;
    auto add = [&](host::Renderer& r) { r.shared_materials.push_back(_Glow); };
    each_renderer(all_Renders, add);
    each_renderer(all_Renders_Only, add);
    each_renderer(all_SkinnedRenders, add);
}

void GlowOptions::Remove_Glowing() {
    if (!_Glow) return;
    auto remove = [&](host::Renderer& r) {
        auto& m = r.shared_materials;
        // Erases the first match only: a renderer standing in two lists goes from [A] to [A, G, G]
        // on adding and back to [A] on removal.
        if (auto it = std::find(m.begin(), m.end(), _Glow); it != m.end()) m.erase(it);
    };
    each_renderer(all_Renders, remove);
    each_renderer(all_Renders_Only, remove);
    each_renderer(all_SkinnedRenders, remove);
}

void GlowOptions::describe(host::TypeBuilder<GlowOptions>& t) {
    t.field("all_Renders", &GlowOptions::all_Renders);
    t.field("all_Renders_Only", &GlowOptions::all_Renders_Only);
    t.field("all_SkinnedRenders", &GlowOptions::all_SkinnedRenders);
    t.op("Add_Glowing", &GlowOptions::Add_Glowing);
    t.op("Remove_Glowing", &GlowOptions::Remove_Glowing);
}
