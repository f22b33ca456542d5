#pragma once
// The hit sensor of a holdable object: fires OnHit (a sound, a breaking effect) when the object,
// free in the house, touches something that is not the player, another holdable or a game volume.
#include <string>
#include <string_view>

#include "chores/vWeaponConstrain.hpp"
#include "host/host.hpp"

class HitEffect : public host::Component {
public:
    /// The tag its own object must carry: only a sensor fires.
    static constexpr std::string_view sensor_tag = "HitSensor";

    host::Ref<vWeaponConstrain> WeaponConstrain;
    host::Event OnHit;

    /// Without WeaponConstrain set, takes the parent's holdable (the sensor is its child).
    void on_create() override;
    void on_trigger_enter(host::Collider& other) override;
    void on_collision_enter(host::Collider& other) override;

    static void describe(host::TypeBuilder<HitEffect>& t);
    /// The check's rule: the problem when the object carrying one is not tagged sensor_tag.
    static std::string sensor_problem(const host::ObjectDef& object);

private:
    void hit(host::Collider& other);
};
