/*
 * Passes trigger contacts on as events after a single tag test on the other collider's object. No
 * count or state is kept, so each crossing by a tagged collider fires again.
 */
#include "chores/TutorialTriggerHandler.hpp"

#include "host/level/contact_rules.hpp"

void TutorialTriggerHandler::on_trigger_enter(host::Collider& other) {
    if (other.object().compare_tag(player_tag)) OnPlayerEnter.fire();
}

void TutorialTriggerHandler::on_trigger_exit(host::Collider& other) {
    if (other.object().compare_tag(player_tag)) OnPlayerExit.fire();
}

void TutorialTriggerHandler::describe(host::TypeBuilder<TutorialTriggerHandler>& t) {
    t.field("OnPlayerEnter", &TutorialTriggerHandler::OnPlayerEnter);
    t.field("OnPlayerExit", &TutorialTriggerHandler::OnPlayerExit);
    t.compares_tag(player_tag);
    t.object_rule(&host::needs_trigger_collider);
}
