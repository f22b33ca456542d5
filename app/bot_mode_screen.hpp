#pragma once
// The bot's way from the menu into a household: the menu's Household button opens the mode
// screen, whose buttons are the household's members (a locked one does not take a press); the
// member's button, then the screen's Play, loads that member's gameplay scene. Taps only, as a
// player makes them.
#include <string>
#include <vector>

#include "host/runtime.hpp"

namespace app {

/// A member the mode screen offers, and whether its button takes a press.
struct ModeOffer {
    std::string name;
    bool unlocked = false;
};

class ModeScreenWay {
public:
    /// wanted: the member's name as the screen's button is named (any case); empty for the
    /// first unlocked one.
    explicit ModeScreenWay(std::string wanted) : wanted_(std::move(wanted)) {}

    enum class State {
        on_the_way,  // still in the menu or on the mode screen
        in,          // the member's gameplay scene has loaded
        wrong,       // the member is not offered or is locked: see problem()
    };
    /// Before a frame: taps what leads on, every little while.
    State act(host::Runtime& rt);

    [[nodiscard]] const std::string& problem() const { return problem_; }
    /// The member chosen (the screen's own spelling), once on the mode screen.
    [[nodiscard]] const std::string& chosen() const { return chosen_; }
    /// What the mode screen offered, once it was seen; empty before.
    [[nodiscard]] const std::vector<ModeOffer>& offers() const { return offers_; }

private:
    State on_mode_screen(host::Runtime& rt);

    std::string wanted_;
    std::string chosen_;
    std::string problem_;
    std::vector<ModeOffer> offers_;
    bool seen_screen_ = false;
    bool tapped_member_ = false;
    double next_look_ = 0;
};

/// "Mother, Father" (the unlocked ones only when unlocked_only).
[[nodiscard]] std::string offer_names(const std::vector<ModeOffer>& offers, bool unlocked_only);

}  // namespace app
