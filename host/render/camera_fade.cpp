/*
 * Tells whether a renderer's box lies on the line between a camera and the point its rig looks at.
 * sight_of makes the segment, or none when nothing is to fade; covers_sight drops the target's own
 * renderers and leaves the geometry to crosses. No state is kept between calls.
 */
#include "host/render/camera_fade.hpp"

#include <algorithm>
#include <cmath>

#include "host/object.hpp"
#include "host/packages/third_person_camera.hpp"

namespace host::render {

std::optional<Sight> sight_of(const Camera& camera) {
    const auto* rig = camera.object().get_component<ThirdPersonCamera>();
    if (!rig || !rig->enabled() || !rig->target.get()) return std::nullopt;
    return Sight{camera.object().transform().position(), rig->focus(), rig->target.get()};
}

bool crosses(const Renderer& r, Vec3 from, Vec3 to) {
    const Transform& tf = r.object().transform();
    const Vec3 scale = tf.lossy_scale() * r.size;
    // Into the box's own axes, where it spans -half to +half: the slab test.
    const Quat undo = tf.rotation().inverse();
    const Vec3 a = undo.rotate(from - tf.position());
    // Not normalised, so a position along the segment runs from 0 at the camera to 1 at the
    // looked-at point, the range enter and leave start with.
    const Vec3 d = undo.rotate(to - from);
    const float start[3] = {a.x, a.y, a.z}, along[3] = {d.x, d.y, d.z};
    const float half[3] = {std::abs(scale.x) / 2, std::abs(scale.y) / 2, std::abs(scale.z) / 2};
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(start[i]) || !std::isfinite(along[i]) || !std::isfinite(half[i]))
            return false;
        if (std::abs(along[i]) < 1e-9f) {
            if (std::abs(start[i]) > half[i]) return false;  // alongside the slab, outside it
            continue;
        }
        // With half 1, start -3 and along 4, the segment is inside this slab from 0.5 to 1.
        float t0 = (-half[i] - start[i]) / along[i], t1 = (half[i] - start[i]) / along[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

bool covers_sight(const Renderer& r, const Sight& sight) {
    for (const Object* o = &r.object(); o; o = o->parent())
        if (o == sight.target) return false;
    return crosses(r, sight.from, sight.to);
}

}  // namespace host::render
