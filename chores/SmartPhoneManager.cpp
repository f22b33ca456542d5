/*
 * Plays a picture sequence through a chain of short routines and browses a list of dress pictures
 * by index. WatchCartoon resets the shared Sprite_ID and isPlayed_Once, then each Play_Gif run
 * shows one picture and starts the next run, until the end fires OnCartooonComplete. Next,
 * Previous and on_create go through ShowDress, which needs the GameManager to switch anything.
 */
#include "chores/SmartPhoneManager.hpp"

#include "core/GameManager.hpp"

void SmartPhoneManager::on_create() {
    ShowDress();
}

// ---- the cartoon ----

void SmartPhoneManager::WatchCartoon() {
    Sprite_ID = 0;
    isPlayed_Once = false;
    start_routine("Play_Gif");
}

host::Routine SmartPhoneManager::Play_Gif() {
    if (Sprite_ID >= 0 && Sprite_ID < static_cast<int>(_Sprites.size())) {
        // An absent picture still takes up its turn, because the wait and the increment below run
        // either way.
        if (host::Sprite* s = _Sprites[static_cast<std::size_t>(Sprite_ID)])
            if (host::Image* screen = Iphone_Screen.get()) screen->sprite = s;
    } else {
        isPlayed_Once = true;
        // Starts at -1 so that the increment after the wait leaves Sprite_ID at 0. With three
        // pictures the runs see 0, 1, 2 and then 3, which lands here; an empty list lands here on
        // the first run.
        Sprite_ID = -1;
    }
    // No time at all: the rest runs in the next frame's routine phase.
    co_await host::wait_seconds(0);
    Sprite_ID += 1;
    if (isPlayed_Once) {
        OnCartooonComplete.fire();
        if (GameManager* gm = GameManager::Instance(runtime()).get())
            gm->DisableObject(Panel_Iphone.get());
        co_return;
    }
    start_routine("Play_Gif");
}

// ---- the dress pictures ----

void SmartPhoneManager::Next() {
    runtime().log().info("next");
    if (_Dresses.empty()) return;
    if (index < static_cast<int>(_Dresses.size()) - 1)
        index += 1;
    else
        index = 0;
    ShowDress();
}

void SmartPhoneManager::Previous() {
    runtime().log().info("Previous");
    if (_Dresses.empty()) return;
    // From index 0 of four pictures, index becomes 4 and then 3, the last one. The empty-list
    // return above keeps it from becoming -1.
    if (index <= 0) index = static_cast<int>(_Dresses.size());
    index -= 1;
    ShowDress();
}

void SmartPhoneManager::DeleteDress() {
    if (GameManager* gm = GameManager::Instance(runtime()).get())
        gm->EnableObject(Panel_Ipad.get());
}

void SmartPhoneManager::DeleteButton() {
    if (index < 0 || index >= static_cast<int>(_Dresses.size())) return;
    host::Object* dress = _Dresses[static_cast<std::size_t>(index)].get();
    // Already deleted (gone, or going at the end of this frame): nothing to delete, nothing to
    // tell.
    if (!dress || dress->destroy_queued()) return;
    // The entry stays in _Dresses, so the list size and index do not shift, and no other picture
    // is shown until Next or Previous is called.
    runtime().destroy(*dress);
    OnDeleteComplete.fire();
    if (GameManager* gm = GameManager::Instance(runtime()).get())
        gm->DisableObject(Panel_Ipad.get());
}

void SmartPhoneManager::ShowDress() const {
    GameManager* gm = GameManager::Instance(runtime()).get();
    if (!gm || _Dresses.empty()) return;
    // Hiding the whole list first means the caller need not remember which picture was showing
    // before index changed.
    gm->DisableObject(_Dresses);
    if (index >= 0 && index < static_cast<int>(_Dresses.size()))
        gm->EnableObject(_Dresses[static_cast<std::size_t>(index)].get());
}

void SmartPhoneManager::describe(host::TypeBuilder<SmartPhoneManager>& t) {
    using S = SmartPhoneManager;
    t.field("_Sprites", &S::_Sprites).field("_Dresses", &S::_Dresses);
    t.field("Iphone_Screen", &S::Iphone_Screen);
    t.field("Panel_Ipad", &S::Panel_Ipad).field("Panel_Iphone", &S::Panel_Iphone);
    t.field("OnCartooonComplete", &S::OnCartooonComplete);
    t.field("OnDeleteComplete", &S::OnDeleteComplete);
    t.op("WatchCartoon", &S::WatchCartoon).op("DeleteDress", &S::DeleteDress);
    t.op("Next", &S::Next).op("Previous", &S::Previous).op("DeleteButton", &S::DeleteButton);
    // Not for buttons: WatchCartoon and the routine itself start it by this name.
    t.op("Play_Gif", &S::Play_Gif);
}
