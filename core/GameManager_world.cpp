// Switching world objects now or one second of game time later, fades, cameras, and the pulse of
// the shared highlight material.
#include "core/GameManager.hpp"

void GameManager::EnableObject(host::Object* Obj) {
    if (Obj) Obj->set_active(true);
}

void GameManager::EnableObject(const ObjectArray& Array) {
    if (Array.empty()) {
        runtime().log().info("Array Is Empty");
        return;
    }
    for (const auto& o : Array)
        EnableObject(o.get());
}

void GameManager::EnableObject(const ObjectList& list) {
    if (list.empty()) {
        runtime().log().info("List Is Empty");
        return;
    }
    for (const auto& o : list)
        EnableObject(o.get());
}

void GameManager::DisableObject(host::Object* Obj) {
    if (Obj) Obj->set_active(false);
}

void GameManager::DisableObject(const ObjectArray& Array) {
    for (const auto& o : Array)
        DisableObject(o.get());
}

void GameManager::DisableObject(const ObjectList& list) {
    for (const auto& o : list)
        DisableObject(o.get());
}

void GameManager::EnableObject_Delay(host::Object* Obj) {
    start_routine(E_Delay(host::Ref<host::Object>(Obj)));
}
void GameManager::EnableObject_Delay(const ObjectArray& Array) {
    start_routine(E_Delay(Array));
}
void GameManager::DisableObject_Delay(host::Object* Obj) {
    start_routine(D_Delay(host::Ref<host::Object>(Obj)));
}
void GameManager::DisableObject_Delay(const ObjectArray& Array) {
    start_routine(D_Delay(Array));
}

// The routines take their arguments by value: they outlive the caller's frame.
host::Routine GameManager::E_Delay(host::Ref<host::Object> Obj) {
    co_await host::wait_seconds(1);
    EnableObject(Obj.get());
}

host::Routine GameManager::E_Delay(ObjectArray Array) {
    co_await host::wait_seconds(1);
    EnableObject(Array);
}

host::Routine GameManager::D_Delay(host::Ref<host::Object> Obj) {
    co_await host::wait_seconds(1);
    DisableObject(Obj.get());
}

host::Routine GameManager::D_Delay(ObjectArray Array) {
    co_await host::wait_seconds(1);
    DisableObject(Array);
}

void GameManager::SetFadeIn() {
    Show(screens.FadeIn, true);
}
void GameManager::SetFadeOut() {
    Show(screens.FadeOut, true);
}

void GameManager::TurnOn_MainCamera(host::Camera* Cam) {
    if (Cam && !Cam->is_active_and_enabled()) Cam->set_enabled(true);
}

void GameManager::TurnOff_MainCamera(host::Camera* Cam) {
    if (Cam && Cam->is_active_and_enabled()) Cam->set_enabled(false);
}

void GameManager::GlowPulse() {
    // Rises to 0.75, falls back, then waits GlowDelay below zero. The alpha is left unclamped on
    // purpose: it keeps falling during the wait, so the highlight also stays invisible for the
    // climb back to zero.
    const float dt = static_cast<float>(runtime().clock().delta_time());
    host::Color c = highlight.GlowMaterial->color;
    c.a += dt * highlight.GlowMaterialSpeed * static_cast<float>(highlightState.Toggle);
    if (c.a <= 0) {
        highlight.GlowDelay -= dt;
        if (highlight.GlowDelay <= 0) {
            highlightState.Toggle = +1;
            highlight.GlowDelay = highlight.MaxDelay;
        }
    } else if (c.a >= 0.75f) {
        highlightState.Toggle = -1;
    }
    highlight.GlowMaterial->color.a = c.a;
}
