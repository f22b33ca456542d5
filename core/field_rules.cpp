/*
 * Tests numbers and component fields set by designers, answering with the problem in words or with
 * an empty string. The three number rules share one range test, while problem_of walks an object's
 * components and hands one decoded field to a rule the caller supplies. Nothing here keeps state.
 */
#include "core/field_rules.hpp"

#include <typeindex>
#include <variant>

#include "host/quote.hpp"
#include "host/type_registry.hpp"

namespace field_rules {

namespace {

// Written so that NaN fails too.
std::string range_problem(float v, float max, const char* what, const char* unit) {
    if (v >= 0 && v <= max) return {};
    return std::string(what) + " must be from 0 to " + host::number_text(max) + " " + unit +
           ", found " + host::number_text(v);
}

}  // namespace

// Both ends are allowed and fractions count: 59 passes, 59.5 does not.
std::string countdown_seconds_problem(const float& seconds) {
    return range_problem(seconds, kMaxCountdownSeconds, "the countdown's seconds", "s");
}

std::string countdown_minutes_problem(const float& minutes) {
    return range_problem(minutes, kMaxCountdownMinutes, "the countdown's minutes", "min");
}

std::string gem_count_problem(const float& gems) {
    return range_problem(gems, kMaxGems, "the number of gems", "gems");
}

// The pointer leads into c's own field list, so it must not outlive c.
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
        // A field left out is null, not monostate, so it still reaches problem, which must cope
        // with null.
        if (value && std::holds_alternative<std::monostate>(value->value)) continue;
        if (std::string p = problem(value); !p.empty()) return std::string(field) + ": " + p;
    }
    return {};
}

}  // namespace field_rules
