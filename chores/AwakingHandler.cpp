/*
 * Turns trigger contacts and waking steps into events. The two trigger callbacks only filter who
 * touched the volume, while UpdateProgress raises Current_Iteration and hands it, with the target,
 * to the shared progress bar, whose answer decides whether OnProgressComplete fires. Enabling the
 * bar redraws from the same count, so steps taken while it was hidden appear.
 */
#include "chores/AwakingHandler.hpp"

#include <string>

#include "chores/progress_bar.hpp"
#include "chores/spot_player.hpp"
#include "core/field_rules.hpp"
#include "host/level/contact_rules.hpp"

namespace {

constexpr std::string_view steps_field = "Max_Iterations";

std::string positive_problem(const int& v) {
    return v > 0 ? std::string()
                 : "a waking spot needs more than 0 steps, found " + std::to_string(v);
}

// Speaks only for an absent field. A value that is present, such as 0, gets an empty string here
// and is left to positive_problem, which rejects it.
std::string not_set(const host::FieldValue* value) {
    return value ? std::string() : "not set: a waking spot needs its number of steps, more than 0";
}

std::string needs_steps(const host::ObjectDef& object) {
    return field_rules::problem_of(object, typeid(AwakingHandler), steps_field, &not_set);
}

}  // namespace

void AwakingHandler::on_trigger_enter(host::Collider& other) {
    if (spot_player::empty_handed(other)) OnPlayerEnter.fire();
}

void AwakingHandler::on_trigger_exit(host::Collider& other) {
    // Hands are not tested on the way out, so a player who picked something up inside still fires
    // OnPlayerExit.
    if (spot_player::is_player(other)) OnPlayerExit.fire();
}

void AwakingHandler::Enable_ProgressBar() {
    progress_bar::show(runtime(), true);
    if (HasSteps()) progress_bar::fill(runtime(), Current_Iteration, steps());
}

void AwakingHandler::Disable_ProgressBar() {
    progress_bar::show(runtime(), false);
}

void AwakingHandler::UpdateProgress() {
    if (!HasSteps()) return;
    // Raised before the bar is filled and never capped: with Max_Iterations 3 the third call
    // passes 3 of 3, a fourth 4 of 3.
    Current_Iteration += 1;
    if (progress_bar::fill(runtime(), Current_Iteration, steps())) OnProgressComplete.fire();
}

bool AwakingHandler::HasSteps() const {
    return progress_bar::has_steps(*this, steps(),
                                   "has Max_Iterations " + std::to_string(Max_Iterations));
}

void AwakingHandler::describe(host::TypeBuilder<AwakingHandler>& t) {
    t.field("Max_Iterations", &AwakingHandler::Max_Iterations, &positive_problem);
    t.field("OnProgressComplete", &AwakingHandler::OnProgressComplete);
    t.field("OnPlayerEnter", &AwakingHandler::OnPlayerEnter);
    t.field("OnPlayerExit", &AwakingHandler::OnPlayerExit);
    t.op("Enable_ProgressBar", &AwakingHandler::Enable_ProgressBar);
    t.op("Disable_ProgressBar", &AwakingHandler::Disable_ProgressBar);
    t.op("UpdateProgress", &AwakingHandler::UpdateProgress);
    t.compares_tag(spot_player::player_tag);
    t.object_rule(&host::needs_trigger_collider);
    t.object_rule(&needs_steps);
}
