#pragma once
// What the frame draws faded so the player stays in sight: the camera rig keeps walls from
// coming between itself and the point it looks at, but the player's body below that point, or a
// tall cupboard the view grazes, can still be covered. The rule is simple and cheap: a renderer
// whose box (its shape's size as drawn, at its object's placing) the segment from the camera to
// the point the rig looks at (the player's head) passes through is drawn at faded_alpha of its
// colour's alpha, unless it is part of the player (the rig's target or anything under it).
#include <optional>

#include "host/components/render.hpp"
#include "host/math.hpp"

namespace host {
class Object;
}

namespace host::render {

/// The share of a renderer's alpha kept while it covers the player.
inline constexpr float faded_alpha = 0.3f;

/// The line of sight that must stay clear: from the camera to the point its rig looks at.
struct Sight {
    Vec3 from, to;
    const Object* target = nullptr;  // never faded, nor anything under it
};

/// The sight of a camera whose object carries a third-person rig with a target; nullopt
/// otherwise (nothing is faded).
[[nodiscard]] std::optional<Sight> sight_of(const Camera& camera);

/// Whether the segment from `from` to `to` passes through the renderer's box.
[[nodiscard]] bool crosses(const Renderer& r, Vec3 from, Vec3 to);

/// Whether the renderer is drawn faded for that sight.
[[nodiscard]] bool covers_sight(const Renderer& r, const Sight& sight);

}  // namespace host::render
