#pragma once
// What every part of the bot shares about a thumb: how often it looks at the screen, how long it
// leaves a tap to take effect, and the prompts it closes wherever they come up.
#include <array>

namespace app {

/// Simulated seconds between two looks at the screen, and after a tap before the next: about as
/// quick as a player's thumb, and slow enough that what a tap brings up is there at the next look.
inline constexpr double bot_look_every = 0.1;
inline constexpr double bot_after_tap = 0.4;

/// The ad and review prompts that can come up over any screen, closed or left so that play goes
/// on; tried before anything else on the screen.
inline constexpr std::array bot_prompt_closers = {
    "Ads_Mediator/HouseAd/Panel/Content/Close",
    "Ads_Mediator/Canvas_Prompts/Review_Panel/Later",
    "Ads_Mediator/Canvas_Prompts/No_Internet_Panel/Close",
};

}  // namespace app
