/*
 * Moves a holdable between the hand and the house. on_create caches the body that the freeze
 * methods use, so on an object without one they leave the physics body out and still do the rest.
 * Inv_Weapon_FreezeAll makes the full change, including the throw manager's slot, while the
 * rotation and position variants touch only the body's constraints and isDroped.
 */
#include "chores/vWeaponConstrain.hpp"

#include "core/GameManager.hpp"
#include "host/packages/throw_manager.hpp"

namespace {
/// The throw manager on the game manager's ThrowManager object, if there is one.
host::ThrowManager* throw_manager(host::Runtime& rt) {
    // A missing manager, object or component gives null, which both callers treat as nothing to
    // do.
    GameManager* gm = GameManager::Instance(rt).get();
    host::Object* o = gm ? gm->playWorld.ThrowManager.get() : nullptr;
    return o ? o->get_component<host::ThrowManager>() : nullptr;
}
}  // namespace

void vWeaponConstrain::on_create() {
    object().transform().set_local_scale(UseOriginalScale ? MyOriginalScale : MyTempScale);
    m_Rigidbody = object().get_component<host::RigidBody>();
}

void vWeaponConstrain::Inv_Weapon_FreezeAll(bool status) {
    host::RigidBody* rb = m_Rigidbody.get();
    if (status) {
        if (GlowOptions* glow = _glowOptions.get()) glow->Remove_Glowing();
        object().transform().set_local_scale(MyOriginalScale);
        if (GameManager* gm = GameManager::Instance(runtime()).get()) gm->play_Pick();
        if (rb) rb->FreezeAll();
        UpdateThrowObj(rb);
    } else {
        if (rb) rb->UnfreezeAll();
        object().transform().set_local_scale(MyTempScale);
        RemoveThrowObj();
    }
    // Both branches end here with opposite values: a held object becomes kinematic with its
    // collider off, a dropped one dynamic with its collider on.
    if (rb) rb->SetKinematic(status);
    if (host::Collider* c = My_RB_Collider.get()) c->set_enabled(!status);
    isDroped = !status;
}

// Freeing lifts every axis, whichever was asked for: after freezing rotation and then position,
// one false call on either releases both. isDroped changes even without a body.
void vWeaponConstrain::freeze_or_free(host::RigidBody::Freeze what, bool status) {
    if (host::RigidBody* rb = m_Rigidbody.get()) {
        if (status)
            rb->freeze(what);
        else
            rb->unfreeze_all();
    }
    isDroped = !status;
}

void vWeaponConstrain::Inv_Weapon_Freeze_Rotations(bool status) {
    freeze_or_free(host::RigidBody::Freeze::rotation, status);
}

void vWeaponConstrain::Inv_Weapon_Freeze_Positions(bool status) {
    freeze_or_free(host::RigidBody::Freeze::position, status);
}

void vWeaponConstrain::UpdateThrowObj(host::RigidBody* rb) {
    host::ThrowManager* tm = throw_manager(runtime());
    // Without a body the slot keeps what it had.
    if (tm && rb) tm->object_to_throw = rb;
}

void vWeaponConstrain::RemoveThrowObj() {
    host::ThrowManager* tm = throw_manager(runtime());
    if (tm && tm->object_to_throw.get()) tm->object_to_throw = nullptr;
}

// m_Rigidbody stays out of this list; on_create sets it from the object.
void vWeaponConstrain::describe(host::TypeBuilder<vWeaponConstrain>& t) {
    t.field("isDroped", &vWeaponConstrain::isDroped);
    t.field("DropedOnce", &vWeaponConstrain::DropedOnce);
    t.field("Name", &vWeaponConstrain::Name);
    t.field("_glowOptions", &vWeaponConstrain::_glowOptions);
    t.field("UseOriginalScale", &vWeaponConstrain::UseOriginalScale);
    t.field("MyOriginalScale", &vWeaponConstrain::MyOriginalScale);
    t.field("MyTempScale", &vWeaponConstrain::MyTempScale);
    t.field("My_RB_Collider", &vWeaponConstrain::My_RB_Collider);
    t.op("Inv_Weapon_FreezeAll", &vWeaponConstrain::Inv_Weapon_FreezeAll);
    t.op("Inv_Weapon_Freeze_Rotations", &vWeaponConstrain::Inv_Weapon_Freeze_Rotations);
    t.op("Inv_Weapon_Freeze_Positions", &vWeaponConstrain::Inv_Weapon_Freeze_Positions);
    t.op("UpdateThrowObj", &vWeaponConstrain::UpdateThrowObj);
    t.op("RemoveThrowObj", &vWeaponConstrain::RemoveThrowObj);
}
