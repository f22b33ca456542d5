/*
 * Turns trigger and collision contacts alike into OnHit, after one shared set of tests on the
 * holdable's state, the sensor's own tag and the other object's tag. The holdable is looked up
 * once at creation, its isDroped flag is read afresh at each contact, and a separate rule reports
 * a wrongly tagged sensor object.
 */
#include "chores/HitEffect.hpp"

#include <array>
#include <string_view>

#include "host/level/level_defs.hpp"
#include "host/quote.hpp"

namespace {
/// Tags of what a falling object does not hit: the player, other holdables, the game's volumes.
constexpr std::array<std::string_view, 5> ignored_tags = {"Player", "Weapon", "Action",
                                                          "TriggerHandlers", "PCollider"};
}  // namespace

void HitEffect::on_create() {
    // A holdable already set wins over the parent's. If neither exists, the reference stays empty
    // and hit returns early.
    if (WeaponConstrain.get()) return;
    if (host::Object* parent = object().parent())
        if (auto* w = parent->get_component<vWeaponConstrain>()) WeaponConstrain = w;
}

void HitEffect::on_trigger_enter(host::Collider& other) {
    hit(other);
}

void HitEffect::on_collision_enter(host::Collider& other) {
    hit(other);
}

void HitEffect::hit(host::Collider& other) {
    const vWeaponConstrain* w = WeaponConstrain.get();
    if (!w || !w->isDroped || !object().compare_tag(sensor_tag)) return;
    for (std::string_view tag : ignored_tags)
        if (other.object().compare_tag(tag)) return;
    // Nothing here remembers earlier contacts, so each one that passes the tests fires again.
    OnHit.fire();
}

void HitEffect::describe(host::TypeBuilder<HitEffect>& t) {
    t.field("WeaponConstrain", &HitEffect::WeaponConstrain);
    t.field("OnHit", &HitEffect::OnHit);
    t.compares_tag(sensor_tag);
    for (std::string_view tag : ignored_tags)
        t.compares_tag(tag);
    t.object_rule(&HitEffect::sensor_problem);
}

std::string HitEffect::sensor_problem(const host::ObjectDef& object) {
    if (object.tag == sensor_tag) return {};
    return "its object is tagged " + host::quoted(object.tag) + ", not " +
           host::quoted(sensor_tag) + ", so it never fires";
}
