/*
 * Ties each package component class to the name the registry knows it by, in a single pass with
 * one add per class. A new package component needs its header included here and its own add call.
 */
#include "host/packages/register_package_types.hpp"

#include "host/packages/collect_control.hpp"
#include "host/packages/collectable.hpp"
#include "host/packages/door.hpp"
#include "host/packages/floor_ring.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/melee_manager.hpp"
#include "host/packages/minimap.hpp"
#include "host/packages/minimap_view.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/packages/room_label.hpp"
#include "host/packages/target_marker.hpp"
#include "host/packages/third_person_camera.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/packages/throw_manager.hpp"
#include "host/packages/vehicle.hpp"

namespace host {

void register_package_types(TypeRegistry& r) {
    r.add<MiniMapItem>("MiniMapItem");
    r.add<MiniMap>("MiniMap");
    r.add<CollectControl>("CollectControl");
    r.add<ThrowManager>("ThrowManager");
    r.add<Collectable>("Collectable");
    r.add<ThirdPersonController>("ThirdPersonController");
    r.add<ThirdPersonCamera>("ThirdPersonCamera");
    r.add<MeleeManager>("MeleeManager");
    // The one name that differs from its class: PackageDoor is registered as "Door", so the class
    // can be renamed without touching this string, while editing the string changes the registered
    // name.
    r.add<PackageDoor>("Door");
    r.add<JoystickPress>("JoystickPress");
    r.add<OnScreenJoystick>("OnScreenJoystick");
    r.add<Vehicle>("Vehicle");
    r.add<TargetMarker>("TargetMarker");
    r.add<FloorRing>("FloorRing");
    r.add<RoomLabel>("RoomLabel");
}

}  // namespace host
