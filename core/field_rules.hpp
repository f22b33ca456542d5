#pragma once
// Object rules (TypeBuilder::object_rule) that look at one decoded field of a component type: a
// spot needs its steps, a course its checkpoints, a mover the axis objects of its flags.
#include <string>
#include <string_view>
#include <typeinfo>

#include "host/level/level_defs.hpp"

namespace field_rules {

/// The decoded value of the component's field `name`, or null where the data leaves it out.
[[nodiscard]] const host::FieldValue* decoded(const host::ComponentDef& c, std::string_view name);

/// Each of the object's components of that type, with the decoded value of its field `field`
/// (null where the data leaves it out; a value the check already refused is skipped), goes to
/// problem; the first problem found, as "FIELD: problem", else empty.
[[nodiscard]] std::string problem_of(const host::ObjectDef& object, const std::type_info& type,
                                     std::string_view field,
                                     std::string (*problem)(const host::FieldValue* value));

}  // namespace field_rules
