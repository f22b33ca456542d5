#include "app/bot_player.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <span>

#include "app/bot_carry.hpp"
#include "app/bot_pace.hpp"
#include "app/bot_thumb.hpp"
#include "chores/SubTaskHandler.hpp"
#include "chores/TaskGuide.hpp"
#include "host/packages/collect_control.hpp"
#include "host/packages/floor_ring.hpp"
#include "host/packages/target_marker.hpp"
#include "host/packages/vehicle.hpp"

namespace app {

namespace {

// The controls that move the game on from screen to screen, in the order they are tried after the
// prompts' closers. The pause panel is left so that play goes on.
constexpr std::array flow_controls = {
    "Canvas/Pause/Resume",   "Canvas/Menu/Play",          "Canvas/Play",
    "Canvas/Story/Ok",       "Canvas/StartGame",          "Canvas/LevelComplete/Collect",
    "Canvas/DayComplete/Ok", "Canvas/LevelFailed/Revive", "Canvas/LevelFailed/Home",
    "Canvas/LevelDraw/Home",
};

// The chores' own buttons: what the HUD shows near a chore's spot.
constexpr std::array chore_control_groups = {
    "Canvas/HUD/Controls/ChoreActions",
    "Canvas/HUD/Controls/Car",
};

constexpr const char* action_control = "Canvas/HUD/Controls/Action";
constexpr const char* drop_control = "Canvas/HUD/Controls/Drop/Press";
constexpr const char* throw_control = "Canvas/HUD/Controls/Throw";

// Metres from a thing to take at which the player stops (well within the hands' reach), and from
// anything else (a spot is walked into).
constexpr double take_within = 0.8;
constexpr double spot_within = 0.2;
constexpr double put_down_within = 2.5;
// A car is got into from beside its door: its body keeps the player farther off than a spot.
constexpr double car_within = 2.0;
// While the way-finder marks nothing for this long the bot looks round the level's spots (the
// floor rings a designer puts where something is done), staying at each a little: standing there
// brings up the controls the spot offers.
constexpr double unmarked_wait = 1.0;
constexpr double stay_at_spot = 1.0;

std::string place(host::Vec3 p) {
    char s[64];
    std::snprintf(s, sizeof s, "(%.1f, %.1f)", p.x, p.z);
    return s;
}

host::CollectControl* hands_of(host::Object* player) {
    return player ? player->get_component<host::CollectControl>() : nullptr;
}

double floor_distance(host::Vec3 a, host::Vec3 b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

bool holds_anything(const host::CollectControl& hands) {
    return hands.left_hand_item.get() || hands.right_hand_item.get();
}

}  // namespace

void BotPlayer::set_level(host::Object* level) {
    if (level == level_.get()) return;
    level_ = host::Ref<host::Object>(level);
    spot_ = 0;
    unmarked_since_ = at_spot_since_ = -1;
    device_.forget();
}

host::Object* BotPlayer::spot_to_visit(host::Runtime& rt, host::Object* player) {
    const host::Object* level = level_.get();
    if (!level || !player) return nullptr;
    std::vector<host::FloorRing*> rings;
    level->get_components_in_children(rings);
    if (rings.empty()) return nullptr;
    const double now = rt.clock().real_time();
    spot_ %= rings.size();
    host::Object& spot = rings[spot_]->object();
    if (floor_distance(player->transform().position(), spot.transform().position()) <=
        spot_within + 0.1) {
        if (at_spot_since_ < 0) at_spot_since_ = now;
        if (now - at_spot_since_ >= stay_at_spot) {
            spot_ = (spot_ + 1) % rings.size();
            at_spot_since_ = -1;
            return &rings[spot_]->object();
        }
    }
    return &spot;
}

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
    next_look_ = now + bot_look_every;
    aiming_ = false;
    for (const auto& paths : {std::span<const char* const>(bot_prompt_closers),
                              std::span<const char* const>(flow_controls)})
        for (const char* path : paths)
            if (tap(rt, path)) {
                next_look_ = now + bot_after_tap;
                return;
            }
    if (device_.use(rt)) {
        next_look_ = now + bot_after_tap;
        return;
    }
    for (const char* group : chore_control_groups)
        if (host::Object* g = rt.find(group))
            for (const auto& child : g->children())
                if (child->active_in_world() && !BotDrive::holds_back(rt, *child) &&
                    tap(rt, child->path())) {
                    next_look_ = now + bot_after_tap;
                    return;
                }
    TaskGuide* g = guide(rt);
    host::Object* target = nullptr;
    if (g)
        if (auto* marker = g->object().get_component<host::TargetMarker>())
            if (host::Object* t = marker->target.get(); t && t->active_in_world()) target = t;
    host::Object* player = find_player(rt);
    host::CollectControl* hands = hands_of(player);
    const bool in_reach = hands && target && hands->nearest_free_item() == target;
    // A hand already full takes nothing: what it holds goes down first, a few steps short of the
    // thing to take so that it is not what the hands then find nearest.
    const bool to_take = target && target->compare_tag(host::CollectControl::pick_up_tag);
    if (to_take && hands && holds_anything(*hands) && player &&
        floor_distance(player->transform().position(), target->transform().position()) <=
            put_down_within &&
        tap(rt, drop_control)) {
        next_look_ = now + bot_after_tap;
        return;
    }
    if (in_reach && tap(rt, action_control)) {
        next_look_ = now + bot_after_tap;
        return;
    }
    // At a destination with the thing in hand: into a bin it is thrown, from a step or two away
    // and facing it; anywhere else it is let go once the hand holds it inside the volume.
    const LetGo let_go =
        hands && player && target ? let_go_at(*player, *hands, *target) : LetGo::not_yet;
    aiming_ = let_go == LetGo::aim || let_go == LetGo::throw_now;
    if ((let_go == LetGo::drop && tap(rt, drop_control)) ||
        (let_go == LetGo::throw_now && tap(rt, throw_control))) {
        next_look_ = now + bot_after_tap;
        return;
    }
    // A sub-task leads somewhere, yet nothing is marked: the thing in hand only has to be let
    // go where the player stands.
    const bool leads = g && g->current_sub_task();
    if (hands && leads && !target && holds_anything(*hands) && tap(rt, drop_control)) {
        next_look_ = now + bot_after_tap;
        return;
    }
    if (target || leads) {
        unmarked_since_ = -1;
    } else {
        if (unmarked_since_ < 0) unmarked_since_ = now;
        if (now - unmarked_since_ >= unmarked_wait) target = spot_to_visit(rt, player);
    }
    walking_to_ = host::Ref<host::Object>(target);
    if (!target)
        within_ = spot_within;
    else if (target->get_component<host::Vehicle>())
        within_ = car_within;
    else if (is_bin(*target))
        within_ = throw_within;
    else
        within_ =
            target->compare_tag(host::CollectControl::pick_up_tag) ? take_within : spot_within;
}

void BotPlayer::act(host::Runtime& rt) {
    // A tap lasts until the next frame.
    if (host::Object* o = thumb_on_.get()) {
        thumb_lift(*o);
        thumb_on_ = nullptr;
    }
    if (rt.clock().real_time() + 1e-9 >= next_look_) look(rt);
    host::Object* target = walking_to_.get();
    if (target && !target->active_in_world()) target = nullptr;
    if (const host::Vehicle* car = find_driven_car(rt)) {
        path_.stop(rt);
        drive_.steer(rt, *car, target);
        return;
    }
    drive_.stop();
    host::Object* player = find_player(rt);
    if (!target || !player) {
        path_.stop(rt);
        return;
    }
    if (aiming_)
        path_.face(rt, *player, *target, throw_aim / 2);
    else
        path_.steer(rt, *player, *target, within_);
}

void BotPlayer::let_go(host::Runtime& rt) {
    if (host::Object* o = thumb_on_.get()) thumb_lift(*o);
    thumb_on_ = nullptr;
    path_.stop(rt);
    drive_.stop();
    walking_to_ = nullptr;
    aiming_ = false;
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
        if (const host::CollectControl* hands = hands_of(player))
            for (const host::Object* item :
                 {hands->right_hand_item.get(), hands->left_hand_item.get()})
                if (item) s += ", holding \"" + item->path() + "\"";

        if (target) s += ", " + place(target->transform().position()) + " to go to";
    } else if (const host::Vehicle* car = find_driven_car(rt)) {
        s += ", driving, the car at " + place(car->object().transform().position());
        if (target) s += ", " + place(target->transform().position()) + " to drive to";
    }
    return s;
}

}  // namespace app
