/*
 * Pairs component classes from host/platform and host/packages with the text names they go by in
 * the caller's type registry. It keeps no state of its own: what it is told goes straight into the
 * registry passed in.
 */
#include "host/platform/register_platform_types.hpp"

#include "host/packages/character_controller.hpp"
#include "host/packages/collectable.hpp"
#include "host/packages/door.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/melee_manager.hpp"
#include "host/packages/minimap.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/packages/third_person_camera.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/packages/throw_manager.hpp"
#include "host/packages/vehicle.hpp"
#include "host/platform/animator.hpp"
#include "host/platform/audio_source.hpp"
#include "host/platform/collider.hpp"
#include "host/platform/image_fade.hpp"
#include "host/platform/line_renderer.hpp"
#include "host/platform/nav_mesh.hpp"
#include "host/platform/render.hpp"
#include "host/platform/rigid_body.hpp"
#include "host/platform/shown_by_setting.hpp"
#include "host/platform/widgets.hpp"

namespace host {

// The name is a string apart from the template argument, so renaming a class leaves its registered
// name as it was, and changing the string changes the name without touching the class. Fields and
// operations are not listed here: a type such as Animator or Collider names them in its own static
// describe, so a new field goes there, while a new type needs its header and a line here.
void register_platform_types(TypeRegistry& r) {
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<ImageFade>("ImageFade");
    r.add<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.add<AudioSource>("AudioSource");
    r.add<Camera>("Camera");
    r.add<Renderer>("Renderer");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.add<Collider>("Collider");
    r.add<RigidBody>("RigidBody");
    r.add<MiniMapItem>("MiniMapItem");
    r.add<CollectControl>("CollectControl");
    r.add<ThrowManager>("ThrowManager");
    r.add<Animator>("Animator");
    r.add<Collectable>("Collectable");
    r.add<ThirdPersonController>("ThirdPersonController");
    r.add<ThirdPersonCamera>("ThirdPersonCamera");
    r.add<MeleeManager>("MeleeManager");
    // The one entry whose name differs from its class: PackageDoor goes by "Door", so a search for
    // the class name will not find uses of the registered one.
    r.add<PackageDoor>("Door");
    r.add<JoystickPress>("JoystickPress");
    r.add<OnScreenJoystick>("OnScreenJoystick");
    r.add<Vehicle>("Vehicle");
    r.add<ShownBySetting>("ShownBySetting");
    r.add<LineRenderer>("LineRenderer");
    r.add<NavMeshSettings>("NavMeshSettings");
    r.add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace host
