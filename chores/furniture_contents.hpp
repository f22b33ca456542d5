#pragma once
// What the furniture with contents (fridge, drawer, briefcase, cupboard) shares: showing or
// hiding a list of contents through the controller, lighting glow options, and setting the open
// pose of an animator. register_furniture registers the four components.
#include <string_view>
#include <vector>

#include "chores/GlowOptions.hpp"
#include "core/GameManager.hpp"
#include "host/host.hpp"

namespace furniture {

/// The animator parameter of the open (true) or closed (false) pose.
inline constexpr std::string_view state_parameter = "State";

/// Shows or hides every entry through the controller; an empty list, or no controller, does
/// nothing (so the controller's "List Is Empty" is never logged). Absent entries are skipped.
inline void Show(host::Runtime& rt, const ObjectList& items, bool on) {
    if (!items.empty()) switch_through_manager(rt, items, on);
}

/// Add_Glowing on every entry, in list order; absent entries are skipped.
inline void LightAll(const std::vector<host::Ref<GlowOptions>>& glows) {
    for (const auto& g : glows)
        if (GlowOptions* o = g.get()) o->Add_Glowing();
}

/// Remove_Glowing on the glow options when they are there.
inline void Dim(const host::Ref<GlowOptions>& glow) {
    if (GlowOptions* o = glow.get()) o->Remove_Glowing();
}

/// Sets the open pose on the animator when it is there.
inline void Pose(const host::Ref<host::Animator>& animator, bool open) {
    if (host::Animator* a = animator.get()) a->set_bool(state_parameter, open);
}

/// The opening common to drawer and briefcase: the open pose, the contents shown, the
/// furniture's own glow taken away.
inline void Open(host::Runtime& rt, const host::Ref<host::Animator>& animator,
                 const ObjectList& items, const host::Ref<GlowOptions>& own_glow) {
    Pose(animator, true);
    Show(rt, items, true);
    Dim(own_glow);
}

/// The closing common to drawer and briefcase: the closed pose, the contents hidden. Nothing
/// lights the furniture again.
inline void Close(host::Runtime& rt, const host::Ref<host::Animator>& animator,
                  const ObjectList& items) {
    Pose(animator, false);
    Show(rt, items, false);
}

}  // namespace furniture

/// Registers FridgeManager, DrawerManager, BriefcaseManager and CupboardManager.
void register_furniture(host::TypeRegistry& r);
