#include "chores/chore_tasks.hpp"

#include "core/GameManager.hpp"

void SwitchPropsTask::on_create() {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->EnableObject(ToBeEnabled);
        gm->DisableObject(ToBeDisabled);
    }
}

void CheckPointTask::on_create() {
    if (GameManager* gm = GameManager::Instance.get()) gm->EnableObject(CheckPoints);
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
    r.add<Mother_Task_2>("Mother_Task_2");
    r.add<Mother_Task_3>("Mother_Task_3");
    r.add<Mother_Task_4>("Mother_Task_4");
    r.add<Mother_Task_5>("Mother_Task_5");
    r.add<Mother_Task_6>("Mother_Task_6");
    r.add<Mother_Task_7>("Mother_Task_7");
    r.add<Father_Task_0>("Father_Task_0");
    r.add<Father_Task_1>("Father_Task_1");
    r.add<Father_Task_2>("Father_Task_2");
    r.add<Father_Task_3>("Father_Task_3");
    r.add<Father_Task_4>("Father_Task_4");
    r.add<Sister_Task_0>("Sister_Task_0");
    r.add<Sister_Task_1>("Sister_Task_1");
    r.add<Sister_Task_2>("Sister_Task_2");
    r.add<Sister_Task_3>("Sister_Task_3");
    r.add<Sister_Task_4>("Sister_Task_4");
    r.add<Brother_Task_0>("Brother_Task_0");
    r.add<Brother_Task_1>("Brother_Task_1");
    r.add<Brother_Task_2>("Brother_Task_2");
    r.add<Brother_Task_3>("Brother_Task_3");
    r.add<Brother_Task_4>("Brother_Task_4");
}
