#pragma once
// What the collect controls of one runtime tell the rest of the game, whichever control it is:
// the game's action buttons listen here rather than on one player's control, so that a control
// made later (a new scene's player, a template copy) reaches them too, and the package knows
// nothing of the game.
//
// Each runtime keeps one in its slot table (CollectSignals::of(rt)), so the runtime itself knows
// nothing of the package; a listener connects while it wants to hear and keeps the Connection,
// which disconnects when it goes.
#include "host/runtime.hpp"
#include "host/signal.hpp"

namespace host {

struct CollectSignals {
    /// The runtime's one, made on first use and destroyed with the runtime's slots, after its
    /// objects (so every listening component has gone first).
    [[nodiscard]] static CollectSignals& of(Runtime& rt) { return rt.slot<CollectSignals>(); }

    /// Emitted at the end of every remove operation of any collect control
    /// (CollectControl::RemoveLeftWeapon, RemoveRightWeapon), whether or not that hand held
    /// anything, after the control's own ItemRemoved when it did.
    Signal<> hand_emptied;
};

}  // namespace host
