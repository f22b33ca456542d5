#pragma once
// The chore activation scripts: one class per chore slot of each household member. Placed on a
// chore's level object, each prepares the house when the level is created: props and helpers on or
// off, route checkpoints shown, task objects lit, or a minimap marker shown.
#include <vector>

#include "chores/GlowOptions.hpp"
#include "host/host.hpp"
#include "host/packages/minimap.hpp"

/// Switches ToBeEnabled on, then ToBeDisabled off (an object in both ends off).
class SwitchPropsTask : public host::Component {
public:
    std::vector<host::Ref<host::Object>> ToBeDisabled;
    std::vector<host::Ref<host::Object>> ToBeEnabled;
    void on_create() override;
    template <class T>
    static void describe_fields(host::TypeBuilder<T>& t) {
        t.field("ToBeDisabled", &T::ToBeDisabled).field("ToBeEnabled", &T::ToBeEnabled);
    }
};

/// Shows the chore's route checkpoints.
class CheckPointTask : public host::Component {
public:
    std::vector<host::Ref<host::Object>> CheckPoints;
    void on_create() override;
    template <class T>
    static void describe_fields(host::TypeBuilder<T>& t) {
        t.field("CheckPoints", &T::CheckPoints);
    }
};

/// Lights the chore's task objects and shows their map markers one second after creation.
class Mother_Task_0 : public host::Component {
public:
    std::vector<host::Ref<host::Object>> MapTaskObjects;
    std::vector<host::Ref<GlowOptions>> GlowTaskObjects;
    void on_create() override;
    static void describe(host::TypeBuilder<Mother_Task_0>& t);

private:
    void Help();
    [[maybe_unused]] int CurItem_Index = 0;  // kept as the game declares it; nothing reads it
};

/// Shows the first of the chore's minimap markers.
class Mother_Task_1 : public host::Component {
public:
    std::vector<host::Ref<host::MiniMapItem>> levelMiniMapItems;
    void on_create() override;
    static void describe(host::TypeBuilder<Mother_Task_1>& t);

private:
    int CurItem_Index = 0;
};

// The chore slots whose script is one of the two shared kinds, as level data names them: this
// list declares their classes and registers them (X(name, kind)).
#define CHORE_TASK_SLOTS(X)            \
    X(Mother_Task_2, SwitchPropsTask)  \
    X(Mother_Task_3, SwitchPropsTask)  \
    X(Mother_Task_4, CheckPointTask)   \
    X(Mother_Task_5, CheckPointTask)   \
    X(Mother_Task_6, CheckPointTask)   \
    X(Mother_Task_7, CheckPointTask)   \
    X(Father_Task_0, SwitchPropsTask)  \
    X(Father_Task_1, SwitchPropsTask)  \
    X(Father_Task_2, CheckPointTask)   \
    X(Father_Task_3, SwitchPropsTask)  \
    X(Father_Task_4, SwitchPropsTask)  \
    X(Sister_Task_0, SwitchPropsTask)  \
    X(Sister_Task_1, SwitchPropsTask)  \
    X(Sister_Task_2, SwitchPropsTask)  \
    X(Sister_Task_3, SwitchPropsTask)  \
    X(Sister_Task_4, SwitchPropsTask)  \
    X(Brother_Task_0, SwitchPropsTask) \
    X(Brother_Task_1, SwitchPropsTask) \
    X(Brother_Task_2, SwitchPropsTask) \
    X(Brother_Task_3, SwitchPropsTask) \
    X(Brother_Task_4, SwitchPropsTask)

#define CHORE_TASK_CLASS(Name, Base)                                             \
    class Name : public Base {                                                   \
    public:                                                                      \
        static void describe(host::TypeBuilder<Name>& t) { describe_fields(t); } \
    };
CHORE_TASK_SLOTS(CHORE_TASK_CLASS)
#undef CHORE_TASK_CLASS

/// Registers every chore activation script.
void register_chore_tasks(host::TypeRegistry& r);
