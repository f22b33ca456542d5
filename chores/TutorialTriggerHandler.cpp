#include "chores/TutorialTriggerHandler.hpp"

void TutorialTriggerHandler::on_trigger_enter(host::Collider& other) {
    if (other.object().compare_tag("PCollider")) OnPlayerEnter.fire();
}

void TutorialTriggerHandler::on_trigger_exit(host::Collider& other) {
    if (other.object().compare_tag("PCollider")) OnPlayerExit.fire();
}

void TutorialTriggerHandler::describe(host::TypeBuilder<TutorialTriggerHandler>& t) {
    t.field("OnPlayerEnter", &TutorialTriggerHandler::OnPlayerEnter);
    t.field("OnPlayerExit", &TutorialTriggerHandler::OnPlayerExit);
}
