/*
 * Runs the chore scripts' setup and registers each script under its class name. The two shared
 * kinds switch objects through the GameManager and do nothing without one, while Mother_Task_0 and
 * Mother_Task_1 act directly on their own references.
 */
#include "chores/chore_tasks.hpp"

#include "core/GameManager.hpp"

void SwitchPropsTask::on_create() {
    if (GameManager* gm = GameManager::Instance(runtime()).get()) {
        gm->EnableObject(ToBeEnabled);
        gm->DisableObject(ToBeDisabled);
    }
}

void CheckPointTask::on_create() {
    if (GameManager* gm = GameManager::Instance(runtime()).get()) gm->EnableObject(CheckPoints);
}

void Mother_Task_0::on_create() {
    invoke_later(&Mother_Task_0::Help, 1);
}

void Mother_Task_0::Help() {
    for (const auto& g : GlowTaskObjects)
        if (GlowOptions* o = g.get()) o->Add_Glowing();
    // Markers are switched on directly; one that is gone is skipped rather than dereferenced.
    for (const auto& m : MapTaskObjects)
        if (host::Object* o = m.get()) o->set_active(true);
}

void Mother_Task_0::describe(host::TypeBuilder<Mother_Task_0>& t) {
    t.field("MapTaskObjects", &Mother_Task_0::MapTaskObjects);
    t.field("GlowTaskObjects", &Mother_Task_0::GlowTaskObjects);
}

void Mother_Task_1::on_create() {
    // CurItem_Index stays 0, so only the first marker is shown, and an empty list fails this test
    // before it is indexed.
    if (CurItem_Index < static_cast<int>(levelMiniMapItems.size()))
        if (host::MiniMapItem* m = levelMiniMapItems[static_cast<std::size_t>(CurItem_Index)].get())
            m->Show();
}

void Mother_Task_1::describe(host::TypeBuilder<Mother_Task_1>& t) {
    t.field("levelMiniMapItems", &Mother_Task_1::levelMiniMapItems);
}

void register_chore_tasks(host::TypeRegistry& r) {
    r.add<Mother_Task_0>("Mother_Task_0");
    r.add<Mother_Task_1>("Mother_Task_1");
// The slot list supplies the names: its Father_Task_2 entry expands to
// r.add<Father_Task_2>("Father_Task_2"). Mother_Task_0 and Mother_Task_1 are not in that list,
// hence their own lines above.
#define CHORE_TASK_REGISTER(Name, Base) r.add<Name>(#Name);
    CHORE_TASK_SLOTS(CHORE_TASK_REGISTER)
#undef CHORE_TASK_REGISTER
}
