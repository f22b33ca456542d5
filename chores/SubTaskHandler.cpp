#include "chores/SubTaskHandler.hpp"

#include "core/GameManager.hpp"

void SubTaskHandler::_SubTaskComplete() {
    if (!object().active_in_world()) return;
    if (GameManager* gm = GameManager::Instance.get()) gm->SubTaskComplete(_SubTask_ID);
    runtime().destroy(object());
}

void SubTaskHandler::Success() {
    invoke_later(&SubTaskHandler::CheckProgress, 5);
}

void SubTaskHandler::CheckProgress() {
    if (GameManager* gm = GameManager::Instance.get()) gm->TaskCompleted();
}

void SubTaskHandler::on_destroy() {
    host::Object* item = MiniMapItem.get();
    if (item && item->active_in_world()) item->send_message("RemoveMiniMapItem");
}

void SubTaskHandler::describe(host::TypeBuilder<SubTaskHandler>& t) {
    t.field("SubTaskText", &SubTaskHandler::SubTaskText)
        .field("MiniMapItem", &SubTaskHandler::MiniMapItem);
    t.op("_SubTaskComplete", &SubTaskHandler::_SubTaskComplete);
    t.op("Success", &SubTaskHandler::Success).op("CheckProgress", &SubTaskHandler::CheckProgress);
}

void Instruction_Script::on_create() {
    if (host::Object* tick = _InstrictionTick.get()) tick->set_active(false);
    ShowInstruction();
}

void Instruction_Script::ShowInstruction() {
    if (host::Text* t = _InstructionText.get()) t->text = Instruction;
}

void Instruction_Script::SubTaskDone() {
    if (host::Object* tick = _InstrictionTick.get()) tick->set_active(true);
}

void Instruction_Script::describe(host::TypeBuilder<Instruction_Script>& t) {
    t.field("Instruction", &Instruction_Script::Instruction);
    t.field("_InstructionText", &Instruction_Script::_InstructionText);
    t.field("_InstrictionTick", &Instruction_Script::_InstrictionTick);
    t.op("SubTaskDone", &Instruction_Script::SubTaskDone);
}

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

void FadeControl::DisableMe() {
    if (GameManager* gm = GameManager::Instance.get()) gm->DisableObject(&object());
}

void FadeControl::FadeOutTasks() {
    DisableMe();
}

void FadeControl::describe(host::TypeBuilder<FadeControl>& t) {
    t.op("DisableMe", &FadeControl::DisableMe).op("FadeOutTasks", &FadeControl::FadeOutTasks);
}
