/*
 * Scans an object's components for one whose type is or derives from Collider and whose is_trigger
 * field is on, and words the problem when none qualifies.
 */
#include "host/level/contact_rules.hpp"

#include <typeindex>
#include <variant>

#include "host/platform/collider.hpp"
#include "host/type_registry.hpp"

namespace host {

namespace {

bool is_collider(const TypeInfo& type) {
    if (type.type == std::type_index(typeid(Collider))) return true;
    // Climbs through every base, so a type several levels below Collider still counts; a type
    // without bases ends the recursion.
    for (const TypeInfo* b : type.bases)
        if (is_collider(*b)) return true;
    return false;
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
    for (const ComponentDef& c : object.components)
        if (is_collider(*c.type) && is_trigger(c)) return {};
    return "has no trigger collider, so it is never told of anything entering";
}

}  // namespace host
