/*
 * Finds the current way-finding target by a depth-first walk of the active objects, root by root,
 * stopping at the first hit.
 */
#include "host/packages/target_marker.hpp"

#include "host/runtime.hpp"

namespace host {

namespace {
const Object* first_target(const Object& o) {
    if (!o.active_in_world()) return nullptr;
    // Reads target rather than marked(), so a marker that only marks itself is passed over.
    for (const auto& c : o.components())
        if (const auto* m = dynamic_cast<const TargetMarker*>(c.get()); m && m->enabled())
            if (const Object* t = m->target.get(); t && t->active_in_world()) return t;
    for (const auto& child : o.children())
        if (const Object* t = first_target(*child)) return t;
    return nullptr;
}
}  // namespace

const Object* current_target(const Runtime& rt) {
    for (const auto& root : rt.roots())
        if (const Object* t = first_target(*root)) return t;
    return nullptr;
}

}  // namespace host
