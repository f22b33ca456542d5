/*
 * Ties component classes to the text names under which the type registry holds them, in one
 * function that takes the registry as its argument; each name here is spelled like its class.
 */
#include "host/components/register_component_types.hpp"

#include "host/components/animator.hpp"
#include "host/components/audio_source.hpp"
#include "host/components/collider.hpp"
#include "host/components/image_fade.hpp"
#include "host/components/line_renderer.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/components/render.hpp"
#include "host/components/rigid_body.hpp"
#include "host/components/shown_by_setting.hpp"
#include "host/components/widgets.hpp"

namespace host {

void register_component_types(TypeRegistry& r) {
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<ImageFade>("ImageFade");
    r.add<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.add<CanvasOrder>("CanvasOrder");
    r.add<AudioSource>("AudioSource");
    r.add<Camera>("Camera");
    r.add<Renderer>("Renderer");
    // This type and SkinnedMeshRenderer declare no fields of their own: their describe functions
    // only name Renderer as base, so shape, size and materials are described in one place.
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.add<Collider>("Collider");
    r.add<RigidBody>("RigidBody");
    r.add<Animator>("Animator");
    r.add<ShownBySetting>("ShownBySetting");
    r.add<LineRenderer>("LineRenderer");
    r.add<NavMeshSettings>("NavMeshSettings");
    r.add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace host
