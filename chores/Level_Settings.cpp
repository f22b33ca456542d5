/*
 * Prepares a chore when it is created and checks its level data. The object's children supply the
 * sub-task container and the start position, and the container's children supply the sub-task IDs
 * and texts; then the game manager switches the listed objects. Glow is added on request and taken
 * off when the chore is disabled. The rules registered at the end report a missing child, or a
 * field that names a different object from the child that will be used.
 */
#include "chores/Level_Settings.hpp"

#include "chores/SubTaskHandler.hpp"
#include "core/GameManager.hpp"
#include "core/field_rules.hpp"
#include "core/progress_keys.hpp"
#include "host/level/level_defs.hpp"

// Children win over level data: both references are overwritten here, whatever the fields named.
void Level_Settings::Set_SubTAsks() {
    if (object().child_count() >= 1) {
        Subtasks = object().child(0);
        PlayerStartPosition = object().child(1);
    }
    // Cleared before the container check, so texts from level data or an earlier run never mix
    // with the new ones; without a container the list stays empty and TotalSubTasks keeps its
    // value.
    SubTaskList.clear();
    host::Object* container = Subtasks.get();
    if (!container) return;
    container->set_name("SubTasks");
    int i = 0;
    for (const auto& child : container->children()) {
        if (auto* h = child->get_component<SubTaskHandler>()) {
            h->_SubTask_ID = i;
            child->set_name(h->SubTaskText);
            SubTaskList.push_back(h->SubTaskText);
        }
        // Counts children without a handler too, so an ID is the child's position, not its index
        // in SubTaskList. With handlers on the first and third of three children, the IDs are 0
        // and 2, the list holds two texts and TotalSubTasks is 3.
        ++i;
    }
    TotalSubTasks = static_cast<int>(container->child_count());
}

void Level_Settings::on_create() {
    Set_SubTAsks();
    if (GameManager* gm = GameManager::Instance(runtime()).get()) {
        // Enabling comes first, so an object in both lists gets the disable call last.
        gm->EnableObject(ToBeEnabled);
        gm->DisableObject(ToBeDisabled);
    }
    if (host::Object* t = TutorialTrigger.get())
        t->set_active(runtime().store().get_int(Keys::curr_Day_No) <= 0);
}

// Takes one glow copy off each list entry; task objects that were never lit are unaffected.
void Level_Settings::on_disable() {
    RemoveGlow();
}

void Level_Settings::AddGlow() {
    for (const auto& g : GlowTaskObjects)
        if (GlowOptions* o = g.get()) o->Add_Glowing();
}

void Level_Settings::RemoveGlow() {
    for (const auto& g : GlowTaskObjects)
        if (GlowOptions* o = g.get()) o->Remove_Glowing();
}

namespace {

// The chore's start takes its second child's place: without one, the player starts the chore
// wherever the last one left them (and a revive does not put them back).
std::string needs_start_position(const host::ObjectDef& object) {
    // An empty string means no problem; a chore with one child gets the message ending in "(found
    // 1)".
    if (object.children.size() >= 2) return {};
    return "a chore needs two children: the sub-tasks first, then the player's start position "
           "(found " +
           std::to_string(object.children.size()) + ")";
}

// The chore overwrites Subtasks and PlayerStartPosition with its children when it is created, so
// a field naming another object is ignored: the designer most likely meant that object.
std::string field_disagrees(const host::ObjectDef& object, const host::ComponentDef& component,
                            const host::ResolvedReferences& refs, std::string_view field,
                            std::size_t child, std::string_view role) {
    if (object.children.size() <= child) return {};  // too few children: the error says so
    const host::ObjectDef* named = refs.referenced(component, field);
    const host::ObjectDef& taken = object.children[child];
    // An unset field is accepted, as is one naming the very child that will be taken; objects are
    // compared by index, not by name.
    if (!named || named->index == taken.index) return {};
    return std::string(field) + " names " + refs.path(*named) + ", but the chore takes its " +
           (child == 0 ? "first" : "second") + " child " + refs.path(taken) + " as " +
           std::string(role);
}

// A reference rule receives just these three arguments, so this wrapper and the next one supply
// the field, child position and wording.
std::string subtasks_disagree(const host::ObjectDef& object, const host::ComponentDef& component,
                              const host::ResolvedReferences& refs) {
    return field_disagrees(object, component, refs, "Subtasks", 0, "its sub-tasks");
}

std::string start_disagrees(const host::ObjectDef& object, const host::ComponentDef& component,
                            const host::ResolvedReferences& refs) {
    return field_disagrees(object, component, refs, "PlayerStartPosition", 1,
                           "the player's start position");
}

}  // namespace

void Level_Settings::describe(host::TypeBuilder<Level_Settings>& t) {
    using L = Level_Settings;
    t.field("is_TimeBased", &L::is_TimeBased).field("is_TaskBased", &L::is_TaskBased);
    t.field("Total_seconds", &L::Total_seconds, &field_rules::countdown_seconds_problem);
    t.field("Total_minutes", &L::Total_minutes, &field_rules::countdown_minutes_problem);
    t.field("SubTaskList", &L::SubTaskList).field("TotalSubTasks", &L::TotalSubTasks);
    t.field("StoryText", &L::StoryText);
    t.field("Subtasks", &L::Subtasks).field("PlayerStartPosition", &L::PlayerStartPosition);
    t.field("ToBeDisabled", &L::ToBeDisabled).field("ToBeEnabled", &L::ToBeEnabled);
    t.field("GlowTaskObjects", &L::GlowTaskObjects).field("TutorialTrigger", &L::TutorialTrigger);
    t.op("AddGlow", &L::AddGlow).op("RemoveGlow", &L::RemoveGlow);
    // With one child, the object rule reports the missing start position and start_disagrees stays
    // silent, so one mistake gives one message.
    t.object_rule(&needs_start_position);
    t.reference_rule(&subtasks_disagree).reference_rule(&start_disagrees);
}
