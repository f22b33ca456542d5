/*
 * Fills a row's text and hides its tick at creation, then shows the tick once the sub-task is
 * reported done.
 */
#include "chores/Instruction_Script.hpp"

void Instruction_Script::on_create() {
    if (host::Object* tick = _InstrictionTick.get()) tick->set_active(false);
    ShowInstruction();
}

void Instruction_Script::ShowInstruction() {
    // Takes the text as it is at the moment of the call, so a later change of Instruction needs
    // another call.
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
