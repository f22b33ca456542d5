/*
 * Plays one day of the game without a screen, from the menu scene until the store's day number
 * changes, and gives back a BotDay with the report lines, the gains and the store as it was left.
 * play prepares the runtime and the store, opens the menu and then runs the frame loop: the mode
 * screen is worked first, and once in the house BotPlayer acts before each step and follow looks
 * at the game after it. follow keeps the chore being played, and play passes its level on to the
 * player for the next frame. A recording, when wanted, takes its starting store before the scene
 * opens and each axis change before the step it belongs to.
 */
#include "app/bot_day.hpp"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/bot.hpp"
#include "app/bot_player.hpp"
#include "app/bot_progress.hpp"
#include "app/bot_thumb.hpp"
#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/session_recording.hpp"
#include "app/step_applier.hpp"
#include "app/transcript.hpp"
#include "chores/Level_Settings.hpp"
#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"

namespace app {

namespace {

// Play starts at the menu, as the game does when it is opened.
constexpr int menu_scene = 0;
// The frame a headless run steps by, as scenarios do by default.
const double frame_time = Scenario{}.frame_time;

// An empty reference counts as a panel not shown, so follow can ask about each panel without
// checking first.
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
    // Counts attempts, the first one included.
    int tries = 1;
};

// The day's inputs as a scenario's steps: the thumb's taps (written by the thumb itself) and
// every change of an axis, at the frame boundary where it is made.
class DayRecording {
public:
    // The slot gives the thumb the address of this object's recording, so taps and axis changes
    // end up in one list.
    DayRecording(host::Runtime& rt, SessionStart start) : rt_(rt), recording_(std::move(start)) {
        rt_.slot<ThumbRecord>().recording = &recording_;
    }
    ~DayRecording() { rt_.slot<ThumbRecord>().recording = nullptr; }
    // The slot points into this very object, and a copy's destructor would clear it while the
    // first was still recording.
    DayRecording(const DayRecording&) = delete;
    DayRecording& operator=(const DayRecording&) = delete;

    /// Before a frame, once everything has been set for it.
    void axes() {
        for (const auto& [name, value] : rt_.input().axes()) {
            // A new axis is entered at 0, so one that has rested since the start adds no step. The
            // values 0, 0, 0.5, 0.5, 0 on successive frames give two steps: 0.5, then 0.
            auto [it, fresh] = last_.try_emplace(name, 0.0f);
            if (!fresh && it->second == value) continue;
            if (fresh && value == 0.0f) continue;
            it->second = value;
            const double v = as_written(value);
            recording_.add(rt_.clock().real_time(), steps::Axis{name, {v, {}}, std::nullopt});
        }
    }
    [[nodiscard]] SessionRecording& recording() { return recording_; }

private:
    host::Runtime& rt_;
    SessionRecording recording_;
    std::map<std::string, float, std::less<>> last_;
};

// Good for one day: play moves day_ out as it returns. It keeps a reference to the BotDayStart,
// which has to outlive it.
class DayRun {
public:
    explicit DayRun(const BotDayStart& start) : start_(start), way_(start.mode) {}
    DayRun(const DayRun&) = delete;
    DayRun& operator=(const DayRun&) = delete;

    BotDay play();

private:
    GameManager* controller(host::Runtime& rt);
    // One look after a frame at what the game shows; false when the day is over or has to stop.
    bool follow(host::Runtime& rt);
    void chore_line(host::Runtime& rt, const char* result, const std::string& stars);
    void give_up(host::Runtime& rt, const std::string& why);
    void progress(const std::string& line) {
        if (start_.progress) start_.progress->show(line);
    }
    bool write_recording(host::Runtime& rt, std::string& why);
    // Needs chore_ to be set.
    void show_chore(double now) {
        const Chore& c = *chore_;
        progress(start_.shown + "day " + std::to_string(c.day) + ", " + c.member + " " + c.name +
                 (c.tries > 1 ? ", try " + std::to_string(c.tries) : std::string()) + ", at " +
                 seconds(now) + " s");
    }

    const BotDayStart& start_;
    BotDay day_;
    ModeScreenWay way_;
    bool in_house_ = false;
    BotPlayer player_;
    host::Ref<GameManager> controller_;
    // Empty between chores. follow uses this to choose between waiting for a chore to begin and
    // watching one for its end.
    std::optional<Chore> chore_;
    // The level of the chore last reported, and whether it failed (then it is played again).
    host::Ref<host::Object> last_level_;
    bool last_failed_ = false;
    // The number of the latest attempt, kept here because chore_ is emptied at each failure and
    // the next try has to count on from it.
    int tries_ = 1;
    int day_no_ = 0;  // the store's day at the start, from 0
    // Simulated time from which waiting is measured against bot_idle_limit: set when the menu is
    // open, on entering the house and at the end of each chore.
    double idle_since_ = 0;
    double next_shown_ = 0;
    // Moves on only when the caller gave a stopped function.
    std::uint64_t frames_ = 0;
    std::string record_name_;
    std::unique_ptr<RecordingFile> record_file_;
    std::optional<DayRecording> recording_;
};

// Searches the scene only while the kept reference is empty, and takes the first one found. play
// empties the reference after a scene load so that the new scene is searched. Null means there is
// none yet.
GameManager* DayRun::controller(host::Runtime& rt) {
    GameManager* gm = controller_.get();
    if (!gm) {
        const auto all = rt.find_all<GameManager>();
        controller_ = gm = all.empty() ? nullptr : all.front();
    }
    return gm;
}

// Reads chore_, so it has to come before the reset that ends the chore. The time runs from the
// start of the present try, so each failed try gets a line with its own seconds.
void DayRun::chore_line(host::Runtime& rt, const char* result, const std::string& stars) {
    const Chore& c = *chore_;
    day_.lines += start_.shown + "day " + std::to_string(c.day) + "  " + c.member + "  " + c.name +
                  "  " + seconds(rt.clock().real_time() - c.started) + " s  " + stars + "  " +
                  result + "\n";
}

// Only notes the problem; the caller still has to end the loop. What the player was doing is asked
// here, before play makes it let go of everything.
void DayRun::give_up(host::Runtime& rt, const std::string& why) {
    day_.problem = why + "; " + player_.doing(rt);
}

bool DayRun::follow(host::Runtime& rt) {
    const double now = rt.clock().real_time();
    if (rt.store().get_int(Keys::curr_Day_No) != day_no_) {
        // The day is done: the game has moved the store on to the next.
        return false;
    }
    GameManager* gm = controller(rt);
    if (!gm) {
        if (now - idle_since_ > bot_idle_limit) {
            give_up(rt, "day " + std::to_string(day_.day) + ": no gameplay reached within " +
                            seconds(bot_idle_limit) + " s");
            return false;
        }
        return true;
    }
    // Looked at before any chore, so the last day ends here without a problem instead of waiting
    // for a chore until the idle limit.
    if (shown(gm->screens.Panel_GameComplete)) {
        // The plan's last day is over: nothing more to play.
        day_.game_complete = true;
        return false;
    }
    const bool complete = shown(gm->screens.Panel_LevelComplete);
    // A draw is handled as a failure and played again like one.
    const bool failed = shown(gm->screens.Panel_LevelFailed) || shown(gm->screens.Panel_LevelDraw);
    host::Object* level = gm->run.LevelSettings ? &gm->run.LevelSettings->object() : nullptr;
    if (!chore_) {
        // A chore begins when its level is active and no result panel is up. The level just
        // finished may still be active after its panel closes, so the same level is taken again
        // only if it failed; otherwise it would be counted twice.
        if (level && level->active_in_world() && !complete && !failed &&
            (level != last_level_.get() || last_failed_)) {
            Chore c;
            c.level = host::Ref<host::Object>(level);
            c.day = day_.day;
            c.member = level->parent() ? level->parent()->name() : "?";
            c.name = level->name();
            c.started = now;
            // The count goes on only when the level that failed is the one starting again; any
            // other level starts at 1.
            c.tries = last_failed_ && level == last_level_.get() ? tries_ + 1 : 1;
            tries_ = c.tries;
            chore_ = c;
            show_chore(now);
            next_shown_ = now + 1;
        } else if (now - idle_since_ > bot_idle_limit) {
            give_up(rt, "nothing to tap and no chore begun for " + seconds(bot_idle_limit) +
                            " s on day " + std::to_string(day_.day));
            return false;
        }
        return true;
    }
    // On a terminal the line rewritten in place follows the chore every simulated second.
    if (start_.progress && start_.progress->rewrites() && now + 1e-9 >= next_shown_) {
        show_chore(now);
        next_shown_ = now + 1;
    }
    if (complete) {
        const int collisions = gm->run.CollisionCount;
        // Each collision costs a star: 0 gives 3 stars, 2 gives 1. With more than 2, or when the
        // game is not calculating stars, the line shows a dash. This is text only; the day's star
        // total comes from the store.
        const std::string stars = gm->stars.CalculateStars && collisions >= 0 && collisions <= 2
                                      ? std::to_string(3 - collisions) + " stars"
                                      : "- stars";
        chore_line(rt, "finished", stars);
        ++day_.chores;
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
        // Copied out first, since the reset on the next line empties the chore it belongs to.
        const int tries = chore_->tries;
        chore_.reset();
        idle_since_ = now;
        // With bot_tries at 3, a third failed attempt ends the day; with fail_fast the first one
        // does. Otherwise the level is left in last_level_, marked failed, and follow waits for it
        // to start again.
        if (start_.fail_fast || tries >= bot_tries) {
            give_up(rt, "day " + std::to_string(day_.day) + ", " + last_level_->parent()->name() +
                            " " + last_level_->name() + " failed " + std::to_string(tries) +
                            (tries == 1 ? " time" : " times"));
            return false;
        }
        return true;
    }
    if (now - chore_->started > bot_chore_limit) {
        chore_line(rt, "not finished", "- stars");
        give_up(rt, "day " + std::to_string(chore_->day) + ", " + chore_->member + " " +
                        chore_->name + " not finished within " + seconds(bot_chore_limit) + " s");
        return false;
    }
    return true;
}

bool DayRun::write_recording(host::Runtime& rt, std::string& why) {
    SessionRecording& r = recording_->recording();
    // The end time has to be set before the document is made from the recording.
    r.end_at(rt.clock().real_time());
    nlohmann::ordered_json doc = r.to_json(record_name_);
    doc["// about"] = "A day played by chores bot; chores run replays it with the same game log.";
    if (!record_file_->write(doc.dump(2) + "\n", why)) return false;
    // The game's log beside it, as `chores run` shows it: the replay's lines are the same.
    std::string log_file = record_name_;
    // The log takes the recording's name with the ending changed: day_003.json gives day_003.log.
    // A name without .json just has .log added.
    if (log_file.ends_with(".json")) log_file.resize(log_file.size() - 5);
    log_file += ".log";
    std::ofstream log(log_file, std::ios::binary | std::ios::trunc);
    for (const host::LogLine& l : rt.log().lines())
        log << stamp(l.time) << (l.level == host::LogLevel::info ? " I " : " E ") << l.text << "\n";
    if (!log) {
        why = log_file + ": cannot be written";
        return false;
    }
    return true;
}

BotDay DayRun::play() {
    AssemblyOptions assembly;
    assembly.file = start_.build_list;
    assembly.build_list = start_.build_list;
    assembly.store_file = start_.store_file;
    std::ostringstream err;
    auto game = GameAssembly::make(assembly, err);
    if (!game) {
        day_.problem = err.str();
        return std::move(day_);
    }
    host::Runtime& rt = game->runtime();
    // Seeded before any scene opens, so draws made while loading come from the given seed too.
    rt.random().seed(start_.seed);
    // Loads take as long as a replay's do.
    rt.set_load_frames(Scenario{}.load_frames);
    // Only a store in memory is filled from the caller, which is how one day's progress reaches
    // the next. With a store file, the file's own contents are kept.
    if (start_.store_file.empty()) write_store(start_.store, rt.store());
    if (start_.from)
        // Together, so that a game stopped between them never keeps one without the other.
        rt.store().set_ints({{Keys::curr_Day_No, start_.from->day_no},
                             {Keys::Start_Index_of_All_Payable_Tasks_List, start_.from->start}});
    // Read after a starting day has been written, so it holds for both cases. The store counts
    // from 0 and reports count from 1: a stored 2 is day 3, and a plan of 100 days accepts 0 to
    // 99.
    day_no_ = rt.store().get_int(Keys::curr_Day_No);
    day_.day = day_no_ + 1;
    if (day_no_ < 0 || day_no_ >= start_.plan_days) {
        day_.problem = (start_.store_file.empty() ? "the store" : start_.store_file) +
                       ": its day " + std::to_string(day_.day) + " lies outside the plan (1 to " +
                       std::to_string(start_.plan_days) + ")";
        day_.refused = true;
        return std::move(day_);
    }
    // Balances before play, since the day reports only what it added.
    const int cash = rt.store().get_int(Keys::MyBalance);
    const int stars = rt.store().get_int(Keys::MyStars);
    if (start_.record_file) {
        record_name_ = start_.record_file(day_.day);
        std::string why;
        // Claimed before anything is played, so a file that cannot be had ends the day at once
        // rather than after the whole day has run.
        record_file_ = RecordingFile::claim(record_name_, why);
        if (!record_file_) {
            day_.problem = "--record: " + why;
            return std::move(day_);
        }
        SessionStart s;
        s.build_list = start_.build_list;
        s.scene = menu_scene;
        s.frame_time = frame_time;
        s.load_frames = Scenario{}.load_frames;
        // Taken after the starting day is written and before the menu opens, so a replay begins
        // from the same entries as this game.
        s.store = rt.store().entries();
        s.screen_width = rt.screen().width();
        s.screen_height = rt.screen().height();
        recording_.emplace(rt, std::move(s));
    }
    if (!open_scene(game->build_list(), rt, start_.build_list, menu_scene, err)) {
        day_.problem = err.str();
        return std::move(day_);
    }
    // Simulated time is counted from here, with the menu already opened.
    const double began = rt.clock().real_time();
    idle_since_ = began;
    progress(start_.shown + "day " + std::to_string(day_.day) + ", to the mode screen");
    while (true) {
        if (!in_house_) {
            switch (way_.act(rt)) {
                case ModeScreenWay::State::on_the_way:
                    break;
                case ModeScreenWay::State::in:
                    in_house_ = true;
                    idle_since_ = rt.clock().real_time();
                    break;
                case ModeScreenWay::State::wrong:
                    day_.problem = way_.problem();
                    // Tells the caller that nothing was played, so it leaves out the summary.
                    day_.refused = true;
                    break;
            }
            if (!day_.problem.empty()) break;
            // A caller that wants only the offers has them now; the loop ends with no problem set
            // and no house entered.
            if (start_.offers_only && !way_.offers().empty()) break;
        }
        // Asked once every 50 frames, so a stop can take up to 50 frames to be noticed.
        if (start_.stopped && ++frames_ % 50 == 0 && start_.stopped()) {
            day_.problem = "stopped";
            day_.stopped = true;
            break;
        }
        // The order matters: the player sets its inputs, the recording notes the axes at the time
        // before the step, and the step then uses them. Noting them after the step would date each
        // change a frame late.
        if (in_house_) player_.act(rt);
        if (recording_) recording_->axes();
        // Compared after the step to find out whether a scene was loaded during it.
        const std::uint64_t loads = rt.scene_loads();
        rt.step(frame_time);
        if (rt.scene_loads() != loads) {
            // A new scene's objects: what was held or followed is gone with the old one.
            player_.let_go(rt);
            controller_ = nullptr;
        }
        if (rt.quit_requested()) {
            give_up(rt, "the game quit on day " + std::to_string(day_.day));
            break;
        }
        if (!in_house_) {
            // Until the house is reached idle_since_ stays at the start of the day, so this limits
            // the whole way through the menu.
            if (rt.clock().real_time() - idle_since_ > bot_idle_limit) {
                day_.problem = "day " + std::to_string(day_.day) +
                               ": the mode screen's member and Play did not lead into a house "
                               "within " +
                               seconds(bot_idle_limit) + " s";
                break;
            }
            continue;
        }
        if (!follow(rt)) break;
        // Follows the look at the game, so a chore that has just begun or ended is known to the
        // player on the next frame. Null between chores.
        player_.set_level(chore_ ? chore_->level.get() : nullptr);
    }
    player_.let_go(rt);
    day_.offers = way_.offers();
    day_.simulated = rt.clock().real_time() - began;
    // Gains, not balances: starting at 500 and ending at 620 gives 120.
    day_.cash = rt.store().get_int(Keys::MyBalance) - cash;
    day_.stars = rt.store().get_int(Keys::MyStars) - stars;
    // The next day of the same piece starts from these entries when there is no store file.
    day_.store = rt.store().entries();
    // A day that failed is still recorded, up to where it ended; one stopped from outside is not.
    // A problem in writing is added after an earlier one, so the first reason is kept.
    if (recording_ && !day_.stopped) {
        std::string why;
        if (!write_recording(rt, why))
            day_.problem += (day_.problem.empty() ? "" : "; ") + ("--record: " + why);
        else if (!day_.problem.empty())
            day_.problem += "; recorded in " + record_name_;
        recording_.reset();
    }
    return std::move(day_);
}

}  // namespace

// Each call builds its own game and DayRun, so one day affects the next only through the BotDay
// returned or the store file.
BotDay play_bot_day(const BotDayStart& start) {
    DayRun run(start);
    return run.play();
}

}  // namespace app
