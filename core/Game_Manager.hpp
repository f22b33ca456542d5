#pragma once
// The one process-wide record of the game. Its popup gate tells whether a popup or a screen that
// is not play holds the game: while it is set the level clock, the task check and the world movers
// stand still. It belongs to no scene and survives scene loads.
class Game_Manager {
public:
    /// The record, created with the gate clear on first use.
    static Game_Manager& Instance() {
        static Game_Manager record;
        return record;
    }

    bool IsPopup = false;

private:
    Game_Manager() = default;
};
