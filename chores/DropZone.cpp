/*
 * Filters what enters the volume by tag, counts it by kind and fires the events of kinds at their
 * target. Derived classes supply the kinds through wanted(), whose pointers lead to their own
 * counters and events.
 */
#include "chores/DropZone.hpp"

#include "core/saturating.hpp"
#include "host/level/contact_rules.hpp"

void DropZone::on_trigger_enter(host::Collider& other) {
    if (!other.object().compare_tag(holdable_tag)) return;
    log("drop detected");
    if (auto* w = other.object().get_component<vWeaponConstrain>()) {
        log("constrain found");
        if (w->isDroped) {
            if (rules_.tells_free) log("isDroped");
            free_entered(other.object());
            count(*w);
        }
    }
    // Tested after counting, so with a target of 1 the entry that raises the count from 0 fires at
    // once.
    for (const Wanted& k : wanted())
        if (*k.count >= k.max) k.on_max->fire();
}

void DropZone::count(vWeaponConstrain& w) {
    if (rules_.once == Once::counts_once && w.DropedOnce) return;
    if (rules_.once != Once::untouched && !w.DropedOnce) {
        w.DropedOnce = true;
        log("+DropedOnce+");
    }
    for (const Wanted& k : wanted())
        if (w.Name == k.kind) {
            *k.count = saturating_add(*k.count, 1);
            break;
        }
}

void DropZone::log(std::string_view line) {
    if (rules_.chatty) runtime().log().info(line);
}

std::string_view DropZone::kind_fired_by(const host::Event& event) {
    // Matches by address, so event must be the destination's own member, not a copy.
    for (const Wanted& k : wanted())
        if (k.on_max == &event) return k.kind;
    return {};
}

vWeaponConstrain* DropZone::lying_free(host::Collider& other) {
    if (!other.object().compare_tag(holdable_tag)) return nullptr;
    auto* w = other.object().get_component<vWeaponConstrain>();
    return w && w->isDroped ? w : nullptr;
}

void DropZone::describe(host::TypeBuilder<DropZone>& t) {
    t.compares_tag(holdable_tag);
    t.object_rule(&host::needs_trigger_collider);
}
