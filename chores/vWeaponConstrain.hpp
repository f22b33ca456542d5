#pragma once
// A holdable object (a broom, a cup, a toy): what happens to it when the player takes it into the
// hand and lets it go. Held, it is frozen and kinematic, at its original scale, without its glow,
// its collider off, and it is what the throw manager throws; dropped, it is free and dynamic
// again, at its scale in the house, its collider on.
#include <string>

#include "chores/GlowOptions.hpp"
#include "host/host.hpp"

class vWeaponConstrain : public host::Component {
private:
    host::Ref<host::RigidBody> m_Rigidbody;  // the object's own body, found at creation

public:
    bool isDroped = false;
    bool DropedOnce = false;
    std::string Name;
    host::Ref<GlowOptions> _glowOptions;
    bool UseOriginalScale = false;
    host::Vec3 MyOriginalScale{1, 1, 1};
    host::Vec3 MyTempScale{1, 1, 1};
    host::Ref<host::Collider> My_RB_Collider;

    void on_create() override;

    /// true: into the hand; false: dropped.
    void Inv_Weapon_FreezeAll(bool status);
    /// true freezes the rotation (held); false frees every axis (dropped).
    void Inv_Weapon_Freeze_Rotations(bool status);
    /// true freezes the position (held); false frees every axis (dropped).
    void Inv_Weapon_Freeze_Positions(bool status);
    /// Makes rb what the game manager's throw manager throws.
    void UpdateThrowObj(host::RigidBody* rb);
    /// Empties the throw manager's slot.
    void RemoveThrowObj();

    [[nodiscard]] host::RigidBody* rigidbody() const { return m_Rigidbody.get(); }

    static void describe(host::TypeBuilder<vWeaponConstrain>& t);

private:
    void freeze_or_free(host::RigidBody::Freeze what, bool status);
};
