/*
 * Gives its position string to a holdable that enters the trigger, as the pick-up animation of the
 * collectable on that object's first child.
 */
#include "chores/CollectableWhereAbout.hpp"

#include "chores/vWeaponConstrain.hpp"
#include "host/level/contact_rules.hpp"
#include "host/packages/collectable.hpp"

namespace {
/// The tag of what lies here: a holdable object.
constexpr std::string_view holdable_tag = "Weapon";
}  // namespace

void CollectableWhereAbout::on_create() {
    if (!position.empty()) object().set_name(position);
}

void CollectableWhereAbout::on_trigger_enter(host::Collider& other) {
    host::Object& thing = other.object();
    if (!thing.compare_tag(holdable_tag)) return;
    const auto* w = thing.get_component<vWeaponConstrain>();
    // The order matters: w is tested before its Name is read, and the children are tested before
    // front(), which needs at least one. Only the first child is looked at.
    if (!w || w->Name == "Spoon" || thing.children().empty()) return;
    if (auto* c = thing.children().front()->get_component<host::Collectable>())
        c->pick_up_animation = position;
}

void CollectableWhereAbout::describe(host::TypeBuilder<CollectableWhereAbout>& t) {
    t.field("position", &CollectableWhereAbout::position);
    t.compares_tag(holdable_tag);
    t.object_rule(&host::needs_trigger_collider);
}
