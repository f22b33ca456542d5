/*
 * Judges parsed level definitions by their components and returns each finding as text, empty when
 * nothing is wrong. The type tests go through is_a, so a type with Collider or RigidBody among its
 * bases counts like the base itself. One check looks at a single object, the other adds up whole
 * trees of objects from the roots down.
 */
#include "host/level/contact_rules.hpp"

#include <typeindex>
#include <variant>

#include "host/components/collider.hpp"
#include "host/components/rigid_body.hpp"
#include "host/type_registry.hpp"

namespace host {

namespace {

// Climbs the bases recursively and compares C++ types, so a match several steps up is found as
// well.
bool is_a(const TypeInfo& type, const std::type_info& base) {
    if (type.type == std::type_index(base)) return true;
    for (const TypeInfo* b : type.bases)
        if (is_a(*b, base)) return true;
    return false;
}

bool is_collider(const TypeInfo& type) {
    return is_a(type, typeid(Collider));
}

// A body whose is_kinematic could not be read counts as dynamic (its own problem is reported).
bool is_dynamic_body(const ComponentDef& c) {
    if (!is_a(*c.type, typeid(RigidBody))) return false;
    for (const FieldDef& f : c.fields)
        if (f.field->name == "is_kinematic") {
            const bool* set = std::get_if<bool>(&f.value.value);
            return !set || !*set;
        }
    return true;  // the default
}

std::size_t dynamic_bodies(const ObjectDef& o) {
    std::size_t n = 0;
    for (const ComponentDef& c : o.components)
        n += is_dynamic_body(c) ? 1 : 0;
    for (const ObjectDef& child : o.children)
        n += dynamic_bodies(child);
    return n;
}

bool is_trigger(const ComponentDef& collider) {
    for (const FieldDef& f : collider.fields)
        if (f.field->name == "is_trigger") {
            const bool* set = std::get_if<bool>(&f.value.value);
            return !set || *set;
        }
    return false;  // the default
}

}  // namespace

std::string needs_trigger_collider(const ObjectDef& object) {
    // The object's own components are searched, not its children's: a trigger on a child does not
    // help.
    for (const ComponentDef& c : object.components)
        if (is_collider(*c.type) && is_trigger(c)) return {};
    return "has no trigger collider, so it is never told of anything entering";
}

std::string dynamic_bodies_problem(const std::vector<ObjectDef>& roots) {
    std::size_t n = 0;
    for (const ObjectDef& root : roots)
        n += dynamic_bodies(root);
    // The total runs over the roots together: two roots with 200 and 57 bodies give 257 and are
    // refused, while 256 pass.
    if (n <= kMaxDynamicBodies) return {};
    return "holds " + std::to_string(n) +
           " dynamic bodies (RigidBody without is_kinematic); a scene "
           "holds at most " +
           std::to_string(kMaxDynamicBodies) +
           ", since the physics work of bodies that touch grows with the square of their count";
}

}  // namespace host
