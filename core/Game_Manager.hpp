#pragma once
// The game's record of one runtime. Its popup gate tells whether a popup or a screen that is not
// play holds the game: while it is set the level clock, the task check and the world movers
// stand still. It belongs to no scene and survives scene loads; it lives as long as its runtime.
#include "host/runtime.hpp"

class Game_Manager {
public:
    /// The runtime's record, created with the gate clear on first use.
    static Game_Manager& Instance(host::Runtime& rt) { return rt.slot<Game_Manager>(); }

    bool IsPopup = false;

private:
    friend class host::RuntimeSlots;
    Game_Manager() = default;
};
