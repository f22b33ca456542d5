/*
 * Turns the car's overlap with six trigger sensors into one parked state. The sensor callbacks
 * filter colliders by tag and write flags straight into the ParkingManager they refer to; they
 * decide nothing themselves. The manager's tick then combines the flags, repaints the spot and
 * fires the event on a change to parked, so a sensor's report takes effect at the next tick.
 */
#include "world/ParkingManager.hpp"

#include <string>

#include "host/level/contact_rules.hpp"
#include "world/CheckpointManager.hpp"

void ParkingManager::on_tick() {
    const bool was = IsOkay;
    // The old state is saved first because this line overwrites it. Staying parked fires nothing
    // more, while losing one flag for a single tick and regaining it fires OnParked again.
    IsOkay = t0 && t2 && t3 && t1 && tFront && tBack;
    Paint(IsOkay ? parked_colour : empty_colour);
    if (IsOkay && !was) OnParked.fire();
}

void ParkingManager::Paint(host::Color c) {
    host::MeshRenderer* r = ParkRenderer.get();
    if (!r) return;
    // The spot's own copy of its material, so that nothing else sharing it changes colour.
    if (!own_material_) {
        // An empty list or a null first slot gives nothing to copy, so a fresh material is made
        // instead.
        const bool has = !r->shared_materials.empty() && r->shared_materials[0];
        own_material_ = std::make_unique<host::Material>(has ? *r->shared_materials[0]
                                                             : host::Material{"ParkSpot", {}});
    }
    // Runs on each call, which puts the spot's own material back if something else replaced slot
    // 0.
    if (r->shared_materials.empty())
        r->shared_materials.push_back(own_material_.get());
    else
        r->shared_materials[0] = own_material_.get();
    own_material_->color = c;
}

bool* ParkingManager::corner(int tNum) {
    switch (tNum) {
        case 1:
            return &t0;
        case 2:
            return &t1;
        case 3:
            return &t2;
        case 4:
            return &t3;
        default:
            return nullptr;
    }
}

void ParkingManager::describe(host::TypeBuilder<ParkingManager>& t) {
    using P = ParkingManager;
    t.field("t1", &P::t1).field("t2", &P::t2).field("t3", &P::t3).field("t0", &P::t0);
    t.field("tFront", &P::tFront).field("tBack", &P::tBack).field("IsOkay", &P::IsOkay);
    t.field("ParkRenderer", &P::ParkRenderer);
    t.field("OnParked", &P::OnParked);
}

namespace {

std::string corner_problem(const int& tNum) {
    return tNum >= 1 && tNum <= 4
               ? std::string()
               : "a corner sensor drives corner 1 to 4, found " + std::to_string(tNum);
}

}  // namespace

// With two tagged colliders inside, the exit of one clears the flag and the next stay callback for
// the other sets it again.
void ParkingTrigger::Set(const host::Collider& other, bool on) {
    if (other.object().tag() != corner_tag) return;
    ParkingManager* m = tManager.get();
    if (!m) return;
    if (bool* flag = m->corner(tNum)) *flag = on;
}

void ParkingTrigger::on_trigger_stay(host::Collider& other) {
    Set(other, true);
}

void ParkingTrigger::on_trigger_exit(host::Collider& other) {
    Set(other, false);
}

void ParkingTrigger::describe(host::TypeBuilder<ParkingTrigger>& t) {
    t.field("tNum", &ParkingTrigger::tNum, &corner_problem);
    t.field("tManager", &ParkingTrigger::tManager);
    t.compares_tag(corner_tag);
    t.object_rule(&host::needs_trigger_collider);
}

std::span<const std::string_view> enum_names(TriggerType) {
    // The order must follow the enum's values, Front 0 and Back 1. Static storage keeps the
    // returned span valid after the call.
    static constexpr std::string_view names[] = {"Front", "Back"};
    return names;
}

void TriggerFrontBack::Set(const host::Collider& other, bool on) {
    const bool front = triggerType == TriggerType::Front;
    if (other.object().tag() != (front ? front_tag : back_tag)) return;
    if (ParkingManager* m = manager.get()) (front ? m->tFront : m->tBack) = on;
}

void TriggerFrontBack::on_trigger_enter(host::Collider& other) {
    Set(other, true);
}

void TriggerFrontBack::on_trigger_exit(host::Collider& other) {
    Set(other, false);
}

void TriggerFrontBack::describe(host::TypeBuilder<TriggerFrontBack>& t) {
    t.field("manager", &TriggerFrontBack::manager);
    t.field("triggerType", &TriggerFrontBack::triggerType);
    t.compares_tag(front_tag);
    t.compares_tag(back_tag);
    t.object_rule(&host::needs_trigger_collider);
}

void register_driving_course(host::TypeRegistry& r) {
    r.add<CheckpointManager>("CheckpointManager");
    r.add<Checkpoint>("Checkpoint");
    r.add<ParkingManager>("ParkingManager");
    r.add<ParkingTrigger>("ParkingTrigger");
    r.add<TriggerFrontBack>("TriggerFrontBack");
}
