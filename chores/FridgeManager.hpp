#pragma once
// The fridge: its two compartments' contents, shown and hidden on request, and the things in it
// that glow. For the first second after creation the contents are visible as the level lays them
// out; half a second in they start to glow, a second in both compartments are emptied from view.
#include <vector>

#include "chores/GlowOptions.hpp"
#include "core/GameManager.hpp"
#include "host/host.hpp"

class FridgeManager : public host::Component {
public:
    ObjectList UpperFridgeItems;
    ObjectList LowerFridgeItems;
    std::vector<host::Ref<GlowOptions>> Jam_glowOptions;

    void on_create() override;

    // Each does nothing for an empty list (so the controller logs nothing) or without a
    // controller.
    void EnableUpperFridgeItems();
    void DisableUpperFridgeItems();
    void EnableLowerFridgeItems();
    void DisableLowerFridgeItems();

    static void describe(host::TypeBuilder<FridgeManager>& t);

private:
    void StartGlow();
};
