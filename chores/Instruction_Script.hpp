#pragma once
#include <string>

#include "host/host.hpp"

/// One row of the on-screen sub-task list; ticked when its sub-task is done.
class Instruction_Script : public host::Component {
public:
    std::string Instruction;
    host::Ref<host::Text> _InstructionText;
    int _Instruction_ID = 0;
    host::Ref<host::Object> _InstrictionTick;

    void on_create() override;
    /// Writes Instruction into the row's text (the controller sets it after the row is created).
    void ShowInstruction();
    void SubTaskDone();

    static void describe(host::TypeBuilder<Instruction_Script>& t);
};
