/*
 * Passes its own object to the game manager to be disabled; both operations take this one path,
 * and without a manager nothing happens.
 */
#include "chores/FadeControl.hpp"

#include "core/GameManager.hpp"

void FadeControl::DisableMe() {
    if (GameManager* gm = GameManager::Instance(runtime()).get()) gm->DisableObject(&object());
}

void FadeControl::FadeOutTasks() {
    DisableMe();
}

void FadeControl::describe(host::TypeBuilder<FadeControl>& t) {
    t.op("DisableMe", &FadeControl::DisableMe).op("FadeOutTasks", &FadeControl::FadeOutTasks);
}
