/*
 * Drives one bar shared by the chores, looked up afresh through the live game manager on each
 * call. has_steps has to pass before fill, which divides by steps.
 */
#include "chores/progress_bar.hpp"

#include <string>

#include "core/GameManager.hpp"

namespace progress_bar {

host::Image* bar(host::Runtime& rt) {
    GameManager* gm = GameManager::Instance(rt).get();
    return gm ? gm->playWorld._ProgressBar.get() : nullptr;
}

void show(host::Runtime& rt, bool on) {
    // The bar is there only with a manager to switch its parent through.
    if (host::Image* image = bar(rt)) switch_through_manager(rt, image->object().parent(), on);
}

void switch_object(host::Runtime& rt, host::Object* obj, bool on) {
    // A false answer here means there is no manager, so the object is switched directly.
    if (obj && !switch_through_manager(rt, obj, on)) obj->set_active(on);
}

bool has_steps(const host::Component& spot, float steps, std::string_view lacks) {
    if (steps > 0) return true;
    spot.runtime().log().error(spot.type().name + " of " + spot.object().path() + " " +
                               std::string(lacks) +
                               ": a share of no steps cannot be shown, so nothing changed");
    return false;
}

bool fill(host::Runtime& rt, float done, float steps) {
    const float share = done / steps;
    // 3 of 4 steps show 0.75; 5 of 4 are cut to exactly 1, which makes the equality test below
    // exact.
    const float shown = share > 0 ? (share < 1 ? share : 1) : 0;
    if (host::Image* image = bar(rt)) image->set_fill_amount(shown);
    return shown == 1;
}

}  // namespace progress_bar
