/*
 * Cycles through the footprints with a routine that shows one, waits, hides it and starts a new
 * routine for the next; stepNo carries the place between them.
 */
#include "chores/FootStepManager.hpp"

void FootStepManager::on_create() {
    if (!FootSteps.empty()) return;
    for (const auto& child : object().children()) {
        FootSteps.emplace_back(child.get());
        child->set_active(true);
    }
}

void FootStepManager::StartFootSteps() {
    start_routine(ManageFootSteps());
}

host::Routine FootStepManager::ManageFootSteps() {
    if (FootSteps.empty()) co_return;
    // With three footprints stepNo runs 0, 1, 2 and is set back to 0 when it reaches 3.
    if (stepNo >= static_cast<int>(FootSteps.size())) stepNo = 0;
    host::Ref<host::Object> step = FootSteps[static_cast<std::size_t>(stepNo)];
    if (host::Object* o = step.get()) o->set_active(true);
    co_await host::wait_seconds(0.25);
    // Resolved again because the object may have gone during the wait.
    if (host::Object* o = step.get()) o->set_active(false);
    stepNo += 1;
    StartFootSteps();
}

void FootStepManager::describe(host::TypeBuilder<FootStepManager>& t) {
    t.field("FootSteps", &FootStepManager::FootSteps);
    t.op("StartFootSteps", &FootStepManager::StartFootSteps);
    t.op("ManageFootSteps", &FootStepManager::ManageFootSteps);
}
