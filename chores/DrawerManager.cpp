/*
 * Runs a drawer through the shared furniture helpers, after two timers set at creation have lit
 * and then hidden its contents.
 */
#include "chores/DrawerManager.hpp"

#include "chores/furniture_contents.hpp"

void DrawerManager::on_create() {
    // The delays, not the order of these calls, decide which runs first, so keep this one the
    // shorter.
    invoke_later(&DrawerManager::StartGlow, 0.5);
    invoke_later(&DrawerManager::DisableDrawerItems, 1);
}

void DrawerManager::StartGlow() {
    furniture::LightAll(DrawerItems_glowOptions);
}

void DrawerManager::DisableDrawerItems() {
    furniture::Show(runtime(), DrawerItems, false);
}

void DrawerManager::Open() {
    // Does not light the contents, so reopening adds no second glow to them.
    furniture::Open(runtime(), DrawerAnimator, DrawerItems, Drawer_glowOptions);
}

void DrawerManager::Close() {
    furniture::Close(runtime(), DrawerAnimator, DrawerItems);
}

void DrawerManager::describe(host::TypeBuilder<DrawerManager>& t) {
    t.field("DrawerAnimator", &DrawerManager::DrawerAnimator);
    t.field("DrawerItems", &DrawerManager::DrawerItems);
    t.field("DrawerItems_glowOptions", &DrawerManager::DrawerItems_glowOptions);
    t.field("Drawer_glowOptions", &DrawerManager::Drawer_glowOptions);
    t.op("Open", &DrawerManager::Open);
    t.op("Close", &DrawerManager::Close);
}
