#pragma once
// One chore (level): its countdown or task mode, its story, and its sub-tasks, which live under the
// level object's first child (one SubTaskHandler each); the second child marks the player start.
#include <string>
#include <vector>

#include "chores/GlowOptions.hpp"
#include "host/host.hpp"

class Level_Settings : public host::Component {
public:
    bool is_TimeBased = false;
    bool is_TaskBased = false;
    float Total_seconds = 59;
    float Total_minutes = 0;
    std::vector<std::string> SubTaskList;
    int TotalSubTasks = 0;
    std::string StoryText;
    host::Ref<host::Object> Subtasks;
    host::Ref<host::Object> PlayerStartPosition;
    std::vector<host::Ref<host::Object>> ToBeDisabled;
    std::vector<host::Ref<host::Object>> ToBeEnabled;
    std::vector<host::Ref<GlowOptions>> GlowTaskObjects;
    host::Ref<host::Object> TutorialTrigger;

    void on_create() override;
    void on_disable() override;
    void AddGlow();
    void RemoveGlow();

    static void describe(host::TypeBuilder<Level_Settings>& t);

private:
    void Set_SubTAsks();
};
