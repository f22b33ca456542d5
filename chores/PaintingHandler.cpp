/*
 * Reveals a painting spot's splashes one per step and mirrors the count on the progress bar.
 * Enable_ProgressBar sets the flag that UpdateProgress checks, and Current_Splash outlives
 * Disable_ProgressBar, so the bar refills from it on return. An empty splash list is reported by
 * the object rule and stopped again by HasSteps.
 */
#include "chores/PaintingHandler.hpp"

#include <string>

#include "chores/progress_bar.hpp"
#include "core/field_rules.hpp"

namespace {

constexpr std::string_view steps_field = "splashes";

// An empty result means no problem; a missing value, one that is not a list and an empty list all
// give the message.
std::string no_splashes(const host::FieldValue* value) {
    const auto* list = value ? std::get_if<std::vector<host::FieldValue>>(&value->value) : nullptr;
    if (list && !list->empty()) return {};
    return "a painting spot needs at least one splash: its progress is the share of its splashes "
           "revealed";
}

std::string needs_splashes(const host::ObjectDef& object) {
    return field_rules::problem_of(object, typeid(PaintingHandler), steps_field, &no_splashes);
}

}  // namespace

void PaintingHandler::on_create() {
    for (const auto& splash : splashes)
        progress_bar::switch_object(runtime(), splash.get(), false);
}

void PaintingHandler::Enable_ProgressBar() {
    BrushInHand = true;
    progress_bar::show(runtime(), true);
    if (HasSteps()) progress_bar::fill(runtime(), Current_Splash, steps());
}

void PaintingHandler::Disable_ProgressBar() {
    BrushInHand = false;
    progress_bar::show(runtime(), false);
}

void PaintingHandler::UpdateProgress() {
    if (!BrushInHand || !HasSteps()) return;
    // The count before the step is the index of the splash to reveal. With three splashes, steps
    // one to three switch on entries 0, 1 and 2; later steps skip the reveal, as index 3 is past
    // the end, but still count.
    if (Current_Splash < steps())
        progress_bar::switch_object(runtime(),
                                    splashes[static_cast<std::size_t>(Current_Splash)].get(), true);
    Current_Splash += 1;
    if (progress_bar::fill(runtime(), Current_Splash, steps())) OnProgressComplete.fire();
}

bool PaintingHandler::HasSteps() const {
    return progress_bar::has_steps(*this, steps(), "has no splashes");
}

void PaintingHandler::describe(host::TypeBuilder<PaintingHandler>& t) {
    t.field("splashes", &PaintingHandler::splashes);
    t.field("BrushInHand", &PaintingHandler::BrushInHand);
    t.field("OnProgressComplete", &PaintingHandler::OnProgressComplete);
    t.op("Enable_ProgressBar", &PaintingHandler::Enable_ProgressBar);
    t.op("Disable_ProgressBar", &PaintingHandler::Disable_ProgressBar);
    t.op("UpdateProgress", &PaintingHandler::UpdateProgress);
    t.object_rule(&needs_splashes);
}
