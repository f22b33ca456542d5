/*
 * Drives what the fridge shows through the furniture helpers. Creation queues three delayed calls,
 * the glow first and then the hiding of both item lists; after that, level data shows or hides
 * each list through the registered operations.
 */
#include "chores/FridgeManager.hpp"

#include "chores/furniture_contents.hpp"

// An Enable call made before the one-second mark is undone when the pending hide runs.
void FridgeManager::on_create() {
    invoke_later(&FridgeManager::StartGlow, 0.5);
    invoke_later(&FridgeManager::DisableUpperFridgeItems, 1);
    invoke_later(&FridgeManager::DisableLowerFridgeItems, 1);
}

void FridgeManager::StartGlow() {
    furniture::LightAll(Jam_glowOptions);
}

void FridgeManager::EnableUpperFridgeItems() {
    furniture::Show(runtime(), UpperFridgeItems, true);
}
void FridgeManager::DisableUpperFridgeItems() {
    furniture::Show(runtime(), UpperFridgeItems, false);
}
void FridgeManager::EnableLowerFridgeItems() {
    furniture::Show(runtime(), LowerFridgeItems, true);
}
void FridgeManager::DisableLowerFridgeItems() {
    furniture::Show(runtime(), LowerFridgeItems, false);
}

// StartGlow is not registered, so level data cannot call it by name; the delayed call in on_create
// starts it.
void FridgeManager::describe(host::TypeBuilder<FridgeManager>& t) {
    t.field("UpperFridgeItems", &FridgeManager::UpperFridgeItems);
    t.field("LowerFridgeItems", &FridgeManager::LowerFridgeItems);
    t.field("Jam_glowOptions", &FridgeManager::Jam_glowOptions);
    t.op("EnableUpperFridgeItems", &FridgeManager::EnableUpperFridgeItems);
    t.op("DisableUpperFridgeItems", &FridgeManager::DisableUpperFridgeItems);
    t.op("EnableLowerFridgeItems", &FridgeManager::EnableLowerFridgeItems);
    t.op("DisableLowerFridgeItems", &FridgeManager::DisableLowerFridgeItems);
}
