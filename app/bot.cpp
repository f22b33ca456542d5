#include "app/bot.hpp"

#include <chrono>
#include <cstdio>
#include <numeric>

#include "app/bot_player.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/plan.hpp"
#include "chores/Level_Settings.hpp"
#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"
#include "host/level/build_list.hpp"

namespace app {

namespace {

// The game's own rule: a new day reloads scene 1, the gameplay scene; play starts at the menu.
constexpr int gameplay_scene = 1;
constexpr int menu_scene = 0;
// The frame a headless run steps by, as scenarios do by default.
constexpr double frame_time = 1.0 / 50.0;

bool shown(const host::Ref<host::Object>& panel) {
    const host::Object* o = panel.get();
    return o && o->active_in_world();
}

std::string seconds(double s) {
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", s);
    return t;
}

// The chore being played: where it is in the plan and when it began.
struct Chore {
    host::Ref<host::Object> level;
    int day = 0;  // from 1
    std::string member, name;
    double started = 0;
    int tries = 1;
};

class BotRun {
public:
    BotRun(const BotOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err) {}

    int play(host::Runtime& rt);

private:
    GameManager* controller(host::Runtime& rt);
    // One look after a frame at what the game shows; false when the run has to stop.
    bool follow(host::Runtime& rt);
    void chore_line(host::Runtime& rt, const char* result, const std::string& stars);
    int give_up(host::Runtime& rt, const std::string& why);
    void summary(host::Runtime& rt);

    const BotOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    BotPlayer player_;
    host::Ref<GameManager> controller_;
    std::optional<Chore> chore_;
    // The level of the chore last reported, and whether it failed (then it is played again).
    host::Ref<host::Object> last_level_;
    bool last_failed_ = false;
    int tries_ = 1;
    int day_seen_ = 0;
    int days_finished_ = 0;
    int chores_finished_ = 0;
    double idle_since_ = 0;
    bool game_complete_ = false;
    int status_ = 0;
    std::chrono::steady_clock::time_point wall_start_ = std::chrono::steady_clock::now();
};

GameManager* BotRun::controller(host::Runtime& rt) {
    GameManager* gm = controller_.get();
    if (!gm) {
        const auto all = rt.find_all<GameManager>();
        controller_ = gm = all.empty() ? nullptr : all.front();
    }
    return gm;
}

void BotRun::chore_line(host::Runtime& rt, const char* result, const std::string& stars) {
    const Chore& c = *chore_;
    out_ << "day " << c.day << "  " << c.member << "  " << c.name << "  "
         << seconds(rt.clock().real_time() - c.started) << " s  " << stars << "  " << result
         << "\n";
}

int BotRun::give_up(host::Runtime& rt, const std::string& why) {
    err_ << "chores bot: " << why << "; " << player_.doing(rt) << "\n";
    summary(rt);
    return 1;
}

void BotRun::summary(host::Runtime& rt) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    const double simulated = rt.clock().real_time();
    char line[256];
    std::snprintf(line, sizeof line,
                  "days finished %d, chores %d, cash %d, simulated %.2f h, wall %.1f s, %.0fx "
                  "real time\n",
                  days_finished_, chores_finished_, rt.store().get_int(Keys::MyBalance),
                  simulated / 3600, wall, wall > 0 ? simulated / wall : 0.0);
    out_ << line;
}

bool BotRun::follow(host::Runtime& rt) {
    const double now = rt.clock().real_time();
    const int day = rt.store().get_int(Keys::curr_Day_No);
    if (day != day_seen_) {
        day_seen_ = day;
        ++days_finished_;
        idle_since_ = now;
    }
    GameManager* gm = controller(rt);
    if (!gm) return true;
    if (shown(gm->screens.Panel_GameComplete) && !game_complete_) {
        // The plan's last day is over: nothing more to play.
        game_complete_ = true;
        if (day == 0 && days_finished_ == 0) ++days_finished_;
    }
    const bool complete =
        shown(gm->screens.Panel_LevelComplete) || shown(gm->screens.Panel_GameComplete);
    const bool failed = shown(gm->screens.Panel_LevelFailed) || shown(gm->screens.Panel_LevelDraw);
    host::Object* level = gm->run.LevelSettings ? &gm->run.LevelSettings->object() : nullptr;
    if (!chore_) {
        if (level && level->active_in_world() && !complete && !failed &&
            (level != last_level_.get() || last_failed_)) {
            Chore c;
            c.level = host::Ref<host::Object>(level);
            c.day = day + 1;
            c.member = level->parent() ? level->parent()->name() : "?";
            c.name = level->name();
            c.started = now;
            c.tries = last_failed_ && level == last_level_.get() ? tries_ + 1 : 1;
            tries_ = c.tries;
            chore_ = c;
            err_ << "day " << c.day << ", " << c.member << " " << c.name
                 << (c.tries > 1 ? ", try " + std::to_string(c.tries) : std::string()) << ", at "
                 << seconds(now) << " s\n";
        } else if (now - idle_since_ > bot_idle_limit) {
            status_ =
                give_up(rt, "nothing to tap and no chore begun for " + seconds(bot_idle_limit) +
                                " s on day " + std::to_string(day + 1));
            return false;
        }
        return true;
    }
    if (complete) {
        const int collisions = gm->run.CollisionCount;
        const std::string stars = gm->stars.CalculateStars && collisions >= 0 && collisions <= 2
                                      ? std::to_string(3 - collisions) + " stars"
                                      : "- stars";
        chore_line(rt, "finished", stars);
        ++chores_finished_;
        last_level_ = chore_->level;
        last_failed_ = false;
        chore_.reset();
        idle_since_ = now;
        return true;
    }
    if (failed) {
        chore_line(rt, "failed", "- stars");
        last_level_ = chore_->level;
        last_failed_ = true;
        const int tries = chore_->tries;
        chore_.reset();
        idle_since_ = now;
        if (options_.fail_fast || tries >= bot_tries) {
            status_ = give_up(rt, "the chore failed " + std::to_string(tries) +
                                      (tries == 1 ? " time" : " times"));
            return false;
        }
        return true;
    }
    if (now - chore_->started > bot_chore_limit) {
        chore_line(rt, "not finished", "- stars");
        status_ = give_up(rt, "day " + std::to_string(chore_->day) + ", " + chore_->member + " " +
                                  chore_->name + " not finished within " +
                                  seconds(bot_chore_limit) + " s");
        return false;
    }
    return true;
}

int BotRun::play(host::Runtime& rt) {
    day_seen_ = rt.store().get_int(Keys::curr_Day_No);
    while (days_finished_ < options_.days && !game_complete_) {
        player_.act(rt);
        const std::uint64_t loads = rt.scene_loads();
        rt.step(frame_time);
        if (rt.scene_loads() != loads) {
            // A new scene's objects: what was held or followed is gone with the old one.
            player_.let_go(rt);
            controller_ = nullptr;
        }
        if (rt.quit_requested()) return give_up(rt, "the game quit");
        if (!follow(rt)) return status_;
        player_.set_level(chore_ ? chore_->level.get() : nullptr);
    }
    player_.let_go(rt);
    summary(rt);
    return 0;
}

}  // namespace

int run_bot(const BotOptions& options, std::ostream& out, std::ostream& err) {
    const auto plan = day_plan(options.build_list, gameplay_scene, err);
    if (!plan) {
        err << "chores bot: " << options.build_list << ": no gameplay scene to play (scene "
            << gameplay_scene << ", the one each day loads, with a day plan)\n";
        return 1;
    }
    const int days = static_cast<int>(plan->size());
    if (options.from && (*options.from < 1 || *options.from > days)) {
        err << "chores bot: --from " << *options.from << ": the plan has " << days
            << (days == 1 ? " day" : " days") << " (1 to " << days << ")\n";
        return 1;
    }
    AssemblyOptions assembly;
    assembly.file = options.build_list;
    assembly.build_list = options.build_list;
    assembly.store_file = options.store_file;
    auto game = GameAssembly::make(assembly, err);
    if (!game) return 1;
    host::Runtime& rt = game->runtime();
    rt.random().seed(options.seed);
    if (options.from) {
        // The day and the first of its chores, as the game keeps them when a day is done.
        const int day = *options.from - 1;
        int start = 0;
        for (int d = 0; d < day; ++d)
            start += std::max((*plan)[static_cast<std::size_t>(d)], 0);
        rt.store().set_ints(
            {{Keys::curr_Day_No, day}, {Keys::Start_Index_of_All_Payable_Tasks_List, start}});
    }
    if (!open_scene(game->build_list(), rt, options.build_list, menu_scene, err)) return 1;
    BotRun run(options, out, err);
    return run.play(rt);
}

}  // namespace app
