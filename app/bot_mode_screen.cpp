/*
 * Each call of act makes at most one tap and reports how far the way has come, so the caller
 * repeats it frame by frame. While no mode screen is found it closes prompts or presses the menu's
 * button; once one is found, on_mode_screen picks the member, taps it and then Play. Arrival is
 * inferred from the screen having been seen and then being gone.
 */
#include "app/bot_mode_screen.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/bot_pace.hpp"
#include "app/bot_thumb.hpp"
#include "core/Script_ModeSelection.hpp"
#include "host/components/widgets.hpp"

namespace app {

namespace {

// After the prompts over the menu, Household opens the mode screen.
constexpr const char* menu_household = "Canvas/Menu/Household";
constexpr const char* mode_screen_play = "Canvas/Play";

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool tap(host::Runtime& rt, std::string_view path) {
    host::Object* o = rt.find(path);
    return o && thumb_click(rt, *o);
}

}  // namespace

std::string offer_names(const std::vector<ModeOffer>& offers, bool unlocked_only) {
    std::string s;
    for (const ModeOffer& m : offers)
        if (m.unlocked || !unlocked_only) s += (s.empty() ? "" : ", ") + m.name;
    return s.empty() ? "none" : s;
}

ModeScreenWay::State ModeScreenWay::on_mode_screen(host::Runtime& rt) {
    const auto screens = rt.find_all<Script_ModeSelection>();
    Script_ModeSelection& screen = *screens.front();
    seen_screen_ = true;
    offers_.clear();
    host::Button* mine = nullptr;
    for (const auto& ref : screen.Mode)
        if (host::Button* b = ref.get()) {
            offers_.push_back({b->object().name(), b->interactable});
            // A locked member asked for by name still matches, so the problem can say it is locked
            // rather than not offered.
            const bool wanted =
                wanted_.empty() ? b->interactable && !mine : same_name(b->object().name(), wanted_);
            if (wanted && !mine) mine = b;
        }
    if (!mine) {
        problem_ = wanted_.empty() ? "the mode screen has no member unlocked (it offers " +
                                         offer_names(offers_, false) + ")"
                                   : "the mode screen offers no member \"" + wanted_ +
                                         "\" (it offers " + offer_names(offers_, false) + ")";
        return State::wrong;
    }
    chosen_ = mine->object().name();
    if (!mine->interactable) {
        problem_ = chosen_ +
                   " is locked on the mode screen (unlocked: " + offer_names(offers_, true) + ")";
        return State::wrong;
    }
    // The member is tapped even when the screen already marks it (a store's last choice); its
    // mark shows once it is the one chosen, and then Play starts its day.
    const host::Object* mark = mine->object().child(1);
    const bool marked = mark && mark->active_in_world();
    bool tapped = false;
    // A tap that fails leaves tapped_member_ false, so the member is tried again at the next look;
    // Play waits for both a tap that took and the mark.
    if (!tapped_member_ || !marked)
        tapped = tapped_member_ = thumb_click(rt, mine->object());
    else
        tapped = tap(rt, mode_screen_play);
    if (tapped) next_look_ = rt.clock().real_time() + bot_after_tap;
    return State::on_the_way;
}

ModeScreenWay::State ModeScreenWay::act(host::Runtime& rt) {
    const double now = rt.clock().real_time();
    const bool screen_up = !rt.find_all<Script_ModeSelection>().empty();
    // Tested before the pacing, so arrival is reported at once; seen_screen_ keeps the menu, which
    // has no mode screen either, from counting as arrival.
    if (seen_screen_ && !screen_up) return State::in;
    // The small allowance absorbs rounding: 0.1 added three times gives slightly more than 0.3,
    // and a clock reading 0.3 would otherwise miss its look.
    if (now + 1e-9 < next_look_) return State::on_the_way;
    next_look_ = now + bot_look_every;
    if (screen_up) return on_mode_screen(rt);
    bool tapped = false;
    for (const char* path : bot_prompt_closers)
        if ((tapped = tap(rt, path))) break;
    if (tapped || tap(rt, menu_household)) next_look_ = now + bot_after_tap;
    return State::on_the_way;
}

}  // namespace app
