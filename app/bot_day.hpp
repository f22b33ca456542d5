#pragma once
// One day of the bot's play, in a game of its own: the game starts at the menu on the store the
// day begins with, goes through the mode screen into the member's household, and plays until the
// day is done (the store's day moves on, or the plan's last day shows the game complete). Every
// day starts the same way, however the days are shared out between games, so a day plays the
// same whether it follows another or is the first of a run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/bot_mode_screen.hpp"
#include "host/store/settings_store.hpp"

namespace app {

class BotProgress;

struct BotDayStart {
    std::string build_list;
    int plan_days = 0;       // the days of the build list's plan
    std::string store_file;  // a store file the days follow each other on; empty: in memory
    std::vector<host::StoreEntry> store;  // what a store in memory holds at the start
    // The day to start on (--from): the day and the first of its chores, as the game keeps them
    // when the day before is done, written over either store before the start.
    struct PlanPlace {
        int day_no;  // from 0
        int start;   // the day's first entry in the plan's list of chores
    };
    std::optional<PlanPlace> from;
    std::string mode;   // the member; empty for the first unlocked
    std::string shown;  // what the output lines start with: the mode, or none
    std::uint32_t seed = 1;
    bool fail_fast = false;
    /// The day's scenario file (and beside it its log), from the day's number; none: not
    /// recorded.
    std::function<std::string(int day)> record_file;
    BotProgress* progress = nullptr;
    bool offers_only = false;  // stop on the mode screen, once it shows what it offers
    /// Asked every little while: true when the day's play is no longer wanted (an earlier day
    /// of the run failed).
    std::function<bool()> stopped;
};

struct BotDay {
    int day = 0;                 // from 1
    std::string lines;           // one per chore, for standard output
    std::string problem;         // why the day could not be played or finished; empty when it was
    bool game_complete = false;  // the plan's last day is done
    bool stopped = false;        // left off when asked to stop
    bool refused = false;        // the mode or the store's day cannot be played: nothing was
    int chores = 0;
    int cash = 0, stars = 0;              // earned on the day
    double simulated = 0;                 // seconds of play, from the menu to the day's end
    std::vector<host::StoreEntry> store;  // what the store holds at the end
    std::vector<ModeOffer> offers;        // what the mode screen offered
};

[[nodiscard]] BotDay play_bot_day(const BotDayStart& start);

}  // namespace app
