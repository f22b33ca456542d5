#pragma once
// Rules for the game's designer fields. Object rules (TypeBuilder::object_rule) that look at one
// decoded field of a component type: a spot needs its steps, a course its checkpoints, a mover the
// axis objects of its flags. Field rules (TypeBuilder::field with a rule) for the numbers the game
// turns into integers or counts with: the countdown's time, the gems of a shower.
#include <string>
#include <string_view>
#include <typeinfo>

#include "host/level/level_defs.hpp"

namespace field_rules {

/// The countdown shows minutes and seconds as two digits each ("02:59"): its seconds run from 0 to
/// 59 (the minutes hold the rest), its minutes from 0 to 99.
inline constexpr float kMaxCountdownSeconds = 59;
inline constexpr float kMaxCountdownMinutes = 99;
/// At most this many gems fly to the counter after a chore (one every 0.1 s).
inline constexpr float kMaxGems = 100;

/// What is wrong with a countdown's seconds or minutes, or a number of gems, in words; empty when
/// it is a number from 0 to the maximum above.
[[nodiscard]] std::string countdown_seconds_problem(const float& seconds);
[[nodiscard]] std::string countdown_minutes_problem(const float& minutes);
[[nodiscard]] std::string gem_count_problem(const float& gems);

/// The decoded value of the component's field `name`, or null where the data leaves it out.
[[nodiscard]] const host::FieldValue* decoded(const host::ComponentDef& c, std::string_view name);

/// Each of the object's components of that type, with the decoded value of its field `field`
/// (null where the data leaves it out; a value the check already refused is skipped), goes to
/// problem; the first problem found, as "FIELD: problem", else empty.
[[nodiscard]] std::string problem_of(const host::ObjectDef& object, const std::type_info& type,
                                     std::string_view field,
                                     std::string (*problem)(const host::FieldValue* value));

}  // namespace field_rules
