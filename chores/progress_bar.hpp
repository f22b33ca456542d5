#pragma once
// The gameplay screen's shared progress bar (the game manager's _ProgressBar), as the chores that
// count steps use it: shown and hidden by switching the bar's parent, filled with the share of the
// steps done. Whichever spot wrote last owns what the bar shows.
#include <string_view>

#include "host/host.hpp"

namespace progress_bar {

/// The bar, when there is a game manager that has one.
[[nodiscard]] host::Image* bar(host::Runtime& rt);

/// Shows (on) or hides the bar by switching its parent through the game manager; nothing without
/// a manager, a bar or a parent.
void show(host::Runtime& rt, bool on);

/// Switches one object through the game manager, or directly when there is none yet (a spot made
/// before the manager); an absent object is skipped.
void switch_object(host::Runtime& rt, host::Object* obj, bool on);

/// True when the spot has steps to count (steps more than 0). Else the error is logged, naming
/// the spot and what is wrong with it (lacks: "has no splashes"), and the answer is false: the
/// caller changes nothing, rather than show a share of no steps.
bool has_steps(const host::Component& spot, float steps, std::string_view lacks);

/// The share done / steps (steps more than 0), clamped to 0..1, written into the bar when there is
/// one; true when it is full.
bool fill(host::Runtime& rt, float done, float steps);

}  // namespace progress_bar
