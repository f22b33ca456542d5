#include "app/bot_player.hpp"

#include <array>
#include <cstdio>

#include "app/bot_thumb.hpp"
#include "chores/SubTaskHandler.hpp"
#include "chores/TaskGuide.hpp"
#include "host/packages/collect_control.hpp"
#include "host/packages/target_marker.hpp"

namespace app {

namespace {

// Simulated seconds between two looks at the screen, and after a tap before the next: about as
// quick as a player's thumb, and slow enough that a screen has come up before it is looked at.
constexpr double look_every = 0.1;
constexpr double after_tap = 0.4;

// The controls that move the game on from screen to screen, in the order they are tried. The
// ad prompts and the pause panel are closed or left so that play goes on.
constexpr std::array flow_controls = {
    "Ads_Mediator/HouseAd/Panel/Content/Close",
    "Ads_Mediator/Canvas_Prompts/Review_Panel/Later",
    "Ads_Mediator/Canvas_Prompts/No_Internet_Panel/Close",
    "Canvas/Pause/Resume",
    "Canvas/Menu/Play",
    "Canvas/Play",
    "Canvas/Story/Ok",
    "Canvas/StartGame",
    "Canvas/LevelComplete/Collect",
    "Canvas/DayComplete/Ok",
    "Canvas/LevelFailed/Revive",
    "Canvas/LevelFailed/Home",
    "Canvas/LevelDraw/Home",
};

// The chores' own buttons: what the HUD shows near a chore's spot.
constexpr std::array chore_control_groups = {
    "Canvas/HUD/Controls/ChoreActions",
    "Canvas/HUD/Controls/Car",
};

constexpr const char* action_control = "Canvas/HUD/Controls/Action";
constexpr const char* drop_control = "Canvas/HUD/Controls/Drop/Press";

// Metres from a thing to take at which the player stops (well within the hands' reach), and from
// anything else (a spot is walked into).
constexpr double take_within = 0.8;
constexpr double spot_within = 0.2;

std::string place(host::Vec3 p) {
    char s[64];
    std::snprintf(s, sizeof s, "(%.1f, %.1f)", p.x, p.z);
    return s;
}

host::CollectControl* hands_of(host::Object* player) {
    return player ? player->get_component<host::CollectControl>() : nullptr;
}

bool holds_anything(const host::CollectControl& hands) {
    return hands.left_hand_item.get() || hands.right_hand_item.get();
}

}  // namespace

TaskGuide* BotPlayer::guide(host::Runtime& rt) {
    TaskGuide* g = guide_.get();
    if (!g || !g->is_active_and_enabled()) {
        const auto all = rt.find_all<TaskGuide>();
        guide_ = g = all.empty() ? nullptr : all.front();
    }
    return g;
}

bool BotPlayer::tap(host::Runtime& rt, std::string_view path) {
    host::Object* o = rt.find(path);
    if (!o) return false;
    if (thumb_click(rt, *o)) return true;
    if (!thumb_press(rt, *o)) return false;
    thumb_on_ = host::Ref<host::Object>(o);
    return true;
}

void BotPlayer::look(host::Runtime& rt) {
    const double now = rt.clock().real_time();
    next_look_ = now + look_every;
    for (const char* path : flow_controls)
        if (tap(rt, path)) {
            next_look_ = now + after_tap;
            return;
        }
    for (const char* group : chore_control_groups)
        if (host::Object* g = rt.find(group))
            for (const auto& child : g->children())
                if (child->active_in_world() && tap(rt, child->path())) {
                    next_look_ = now + after_tap;
                    return;
                }
    TaskGuide* g = guide(rt);
    host::Object* target = nullptr;
    if (g)
        if (auto* marker = g->object().get_component<host::TargetMarker>())
            if (host::Object* t = marker->target.get(); t && t->active_in_world()) target = t;
    host::Object* player = find_player(rt);
    host::CollectControl* hands = hands_of(player);
    if (hands && target && hands->nearest_free_item() == target && tap(rt, action_control)) {
        next_look_ = now + after_tap;
        return;
    }
    // The marker shows nothing while the thing in hand only has to be let go where it is.
    if (hands && g && g->current_sub_task() && !target && holds_anything(*hands) &&
        tap(rt, drop_control)) {
        next_look_ = now + after_tap;
        return;
    }
    walking_to_ = host::Ref<host::Object>(target);
    within_ = target && target->compare_tag(host::CollectControl::pick_up_tag) ? take_within
                                                                               : spot_within;
}

void BotPlayer::act(host::Runtime& rt) {
    // A tap lasts until the next frame.
    if (host::Object* o = thumb_on_.get()) {
        thumb_lift(*o);
        thumb_on_ = nullptr;
    }
    if (rt.clock().real_time() + 1e-9 >= next_look_) look(rt);
    host::Object* target = walking_to_.get();
    host::Object* player = find_player(rt);
    if (!target || !target->active_in_world() || !player) {
        path_.stop(rt);
        drive_.reset();
        return;
    }
    if (find_driven_car(rt)) {
        path_.stop(rt);
        if (!drive_ || driving_to_.get() != target) {
            steps::WalkTo to;
            to.path = target->path();
            to.within = {1.5, "1.5"};
            to.limit = {1e9, "1e9"};
            to.drive = true;
            drive_.emplace(to, rt.clock().real_time());
            driving_to_ = host::Ref<host::Object>(target);
        }
        std::string why;
        if (drive_->steer(rt, why) != Walk::State::walking) drive_.reset();
        return;
    }
    drive_.reset();
    path_.steer(rt, *player, *target, within_);
}

void BotPlayer::let_go(host::Runtime& rt) {
    if (host::Object* o = thumb_on_.get()) thumb_lift(*o);
    thumb_on_ = nullptr;
    path_.stop(rt);
    drive_.reset();
    walking_to_ = nullptr;
}

std::string BotPlayer::doing(host::Runtime& rt) {
    std::string s;
    TaskGuide* g = guide(rt);
    const SubTaskHandler* sub = g ? g->current_sub_task() : nullptr;
    s += "sub-task " + (sub ? "\"" + sub->object().name() + "\"" : std::string("none"));
    host::Object* target = walking_to_.get();
    s += ", target " + (target ? "\"" + target->path() + "\"" : std::string("none"));
    if (host::Object* player = find_player(rt)) {
        s += ", player at " + place(player->transform().position());
        if (target) s += ", " + place(target->transform().position()) + " to go to";
    }
    return s;
}

}  // namespace app
