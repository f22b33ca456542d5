#pragma once
// One sub-task of a chore. Level data binds the chore components' completion events to
// _SubTaskComplete; the sub-task reports itself to the controller and goes away.
#include <string>

#include "host/host.hpp"

class SubTaskHandler : public host::Component {
public:
    int _SubTask_ID = 0;
    std::string SubTaskText;
    host::Ref<host::Object> MiniMapItem;

    void _SubTaskComplete();
    /// Completes the whole chore five seconds later.
    void Success();
    /// Completes the whole chore now, whatever sub-tasks remain.
    void CheckProgress();
    void on_destroy() override;

    static void describe(host::TypeBuilder<SubTaskHandler>& t);
};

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

/// A first-day tutorial volume: fires its events when the player's trigger collider walks in or
/// out.
class TutorialTriggerHandler : public host::Component {
public:
    host::Event OnPlayerEnter;
    host::Event OnPlayerExit;

    void on_trigger_enter(host::Collider& other) override;
    void on_trigger_exit(host::Collider& other) override;

    static void describe(host::TypeBuilder<TutorialTriggerHandler>& t);
};

/// Marks an object as part of the tutorial.
class TutorialHandler : public host::Component {};

/// Switches its own object off when level data calls it.
class FadeControl : public host::Component {
public:
    void DisableMe();
    void FadeOutTasks();

    static void describe(host::TypeBuilder<FadeControl>& t);
};
