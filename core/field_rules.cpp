/*
 * Finds a component's field by exact name and lets the caller's check judge its value, stopping at
 * the first complaint.
 */
#include "core/field_rules.hpp"

#include <typeindex>
#include <variant>

#include "host/type_registry.hpp"

namespace field_rules {

const host::FieldValue* decoded(const host::ComponentDef& c, std::string_view name) {
    for (const host::FieldDef& f : c.fields)
        if (f.field->name == name) return &f.value;
    return nullptr;
}

std::string problem_of(const host::ObjectDef& object, const std::type_info& type,
                       std::string_view field,
                       std::string (*problem)(const host::FieldValue* value)) {
    for (const host::ComponentDef& c : object.components) {
        if (c.type->type != std::type_index(type)) continue;
        const host::FieldValue* value = decoded(c, field);
        // An empty variant was refused earlier, so judging it again would report one mistake
        // twice. A null pointer still goes on, letting problem object to a left-out field.
        if (value && std::holds_alternative<std::monostate>(value->value)) continue;
        if (std::string p = problem(value); !p.empty()) return std::string(field) + ": " + p;
    }
    return {};
}

}  // namespace field_rules
