/*
 * Runs the mode screen from flags kept in the runtime's store. Creation first writes the unlock
 * flags its switches ask for, then sets the buttons, badges and selection mark from what is
 * stored. Set_Mode writes the choice to the store and LoadScene() reads it back from there, so the
 * store links the two steps. Both LoadScene forms end in the Load routine, which keeps the running
 * load in _async.
 */
#include "core/Script_ModeSelection.hpp"

#include <cmath>

#include "core/progress_keys.hpp"

void Script_ModeSelection::on_create() {
    // The clock belongs to the runtime, not to this scene. A time scale left at 0 would hold up
    // the wait in Load.
    runtime().clock().set_time_scale(1);
    runtime().set_listener_volume(1);
    // Exactly one switch acts; none or several change nothing.
    const int switches = int{Lock_Modes} + int{UnLock_Modes} + int{Unlock_Limited};
    // The limited count has to fit the buttons: with 4 of them, No_Of_Modes 3 opens modes 0 to 2,
    // while 5 writes nothing.
    if (switches == 1) {
        if (Lock_Modes)
            Lock_All_Modes();
        else if (UnLock_Modes)
            Unlock_All_Modes();
        else if (No_Of_Modes <= static_cast<int>(Mode.size()))
            UnLock_Limited_Modes(No_Of_Modes);
    }
    // Comes after the switches so that mode 0 is open even when Lock_Modes has just cleared its
    // flag, and before ModeStatus, which reads the flags.
    runtime().store().set_int(Keys::Unlocked_Mode(0), 1);
    ModeStatus();
    Selected_Status();
}

void Script_ModeSelection::on_tick() {
    if (runtime().input().key_down(host::Input::back_key)) Back();
}

void Script_ModeSelection::Back() {
    // Load sets _async only after its two-second wait; until then the active panel is what shows
    // that a load is under way.
    const host::Object* l = Loading.get();
    if (_async || (l && l->active_self())) return;
    LoadScene(0);
}

void Script_ModeSelection::Lock_All_Modes() {
    for (std::size_t i = 0; i < Mode.size(); ++i)
        runtime().store().set_int(Keys::Unlocked_Mode(static_cast<int>(i)), 0);
}

void Script_ModeSelection::Unlock_All_Modes() {
    for (std::size_t i = 0; i < Mode.size(); ++i)
        runtime().store().set_int(Keys::Unlocked_Mode(static_cast<int>(i)), 1);
}

// Adds unlocks without clearing the flags from count upwards. A count of zero or less writes
// nothing.
void Script_ModeSelection::UnLock_Limited_Modes(int count) {
    for (int i = 0; i < count; ++i)
        runtime().store().set_int(Keys::Unlocked_Mode(i), 1);
}

void Script_ModeSelection::ModeStatus() {
    for (std::size_t i = 0; i < Mode.size(); ++i) {
        host::Button* b = Mode[i].get();
        if (!b) continue;
        // Any stored value other than 1 counts as locked.
        const bool unlocked =
            runtime().store().get_int(Keys::Unlocked_Mode(static_cast<int>(i))) == 1;
        b->interactable = unlocked;
        if (host::Object* badge = b->object().child(0)) badge->set_active(!unlocked);
    }
}

void Script_ModeSelection::Selected_Status() {
    if (Mode.empty()) return;
    for (const auto& m : Mode)
        if (host::Button* b = m.get())
            if (host::Object* mark = b->object().child(1)) mark->set_active(false);
    // A stored selection that is no button's marks none.
    const int selected = runtime().store().get_int(Keys::MySelected_Mode);
    // The range is tested before the cast, since a negative number would turn into a huge index.
    if (selected >= 0 && selected < static_cast<int>(Mode.size()))
        if (host::Button* b = Mode[static_cast<std::size_t>(selected)].get())
            if (host::Object* mark = b->object().child(1)) mark->set_active(true);
}

void Script_ModeSelection::Set_Mode(int Mode_Id) {
    play_ClickSound();
    runtime().store().set_int(Keys::MySelected_Mode, Mode_Id);
    Selected_Status();
}

void Script_ModeSelection::LoadScene() {
    play_ClickSound();
    if (host::Object* l = Loading.get()) l->set_active(true);
    // Only the first two modes have a gameplay scene.
    const int selected = runtime().store().get_int(Keys::MySelected_Mode);
    if (selected == 0)
        start_routine(Load(3));
    else if (selected == 1)
        start_routine(Load(4));
}

void Script_ModeSelection::LoadScene(int SceneId) {
    play_ClickSound();
    if (host::Object* l = Loading.get()) l->set_active(true);
    start_routine(Load(SceneId));
}

host::Routine Script_ModeSelection::Load(int SceneId) {
    co_await host::wait_seconds(2);
    _async = runtime().load_scene_async(SceneId);
    while (_async && !_async->done) {
        // Both displays are scaled to be full at a progress of 0.9: the text gives 0.9 * 111.111,
        // rounded to 100%, and the bar 0.9 + 0.1 = 1. Before that they differ; at 0.45 the text
        // says 50% and the bar stands at 0.55.
        const float progress = _async->progress;
        if (is_Load_Circle)
            if (host::Text* t = loading_status.get())
                t->text =
                    std::to_string(static_cast<int>(std::nearbyint(progress * 111.111f))) + "%";
        if (Is_Load_Bar)
            if (host::Image* bar = Loading_Bar.get()) bar->set_fill_amount(progress + 0.1f);
        // Hands control back until the next frame; without it the loop would spin inside one
        // frame.
        co_await host::next_frame();
    }
}

void Script_ModeSelection::play_ClickSound() {
    if (host::AudioSource* c = clickSound.get()) c->play();
}

void Script_ModeSelection::describe(host::TypeBuilder<Script_ModeSelection>& t) {
    using S = Script_ModeSelection;
    t.field("clickSound", &S::clickSound).field("Mode", &S::Mode);
    t.field("loading_status", &S::loading_status).field("Loading_Bar", &S::Loading_Bar);
    t.field("Is_Load_Bar", &S::Is_Load_Bar).field("is_Load_Circle", &S::is_Load_Circle);
    t.field("Loading", &S::Loading)
        .field("UnLock_Modes", &S::UnLock_Modes)
        .field("Lock_Modes", &S::Lock_Modes);
    t.field("Unlock_Limited", &S::Unlock_Limited).field("No_Of_Modes", &S::No_Of_Modes);
    t.op("Back", &S::Back);
    t.op("Set_Mode", &S::Set_Mode).op("Selected_Status", &S::Selected_Status);
    t.op("play_ClickSound", &S::play_ClickSound);
    // The casts pick one overload each: this one loads the stored mode's scene, the next a scene
    // given by number.
    t.op("LoadScene", static_cast<void (S::*)()>(&S::LoadScene));
    t.op("LoadScene", static_cast<void (S::*)(int)>(&S::LoadScene));
}
