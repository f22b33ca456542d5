#pragma once
// `chores bot`: the game plays its days by itself, headless and in simulated time, from the menu
// of a fresh (or a given) store, through the inputs a player has: taps on the controls drawn on
// the screen and the joystick's axes. What to do next comes from the level data: the house's
// way-finder and the controls the HUD shows.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace app {

struct BotOptions {
    std::string build_list;
    int days = 100;           // days to finish
    std::optional<int> from;  // the day to start on, from 1; none: the store's own
    std::string store_file;   // empty: a fresh store in memory
    std::uint32_t seed = 1;   // the game's random draws
    bool fail_fast = false;   // stop at the first chore failed rather than try it again
    std::string mode;         // the member on the mode screen; "all"; empty: the first unlocked
    int jobs = 1;             // games played at once, one per thread
    std::string record_dir;   // a scenario per day goes here; empty: none
    bool progress_rewritten = false;  // standard error is a terminal: one progress line in place
};

/// The word --mode takes for every unlocked member in turn.
inline constexpr std::string_view every_mode = "all";

/// Simulated seconds a chore may take, tries included, before the bot gives up on it.
inline constexpr double bot_chore_limit = 600;
/// Simulated seconds the bot waits between chores for something to tap or a chore to begin.
inline constexpr double bot_idle_limit = 120;
/// Times a failed chore is tried again before the bot gives up on it.
inline constexpr int bot_tries = 3;

/// What the days played add up to, as the summary line gives them.
struct BotTotals {
    int days = 0, chores = 0, cash = 0, stars = 0;
    double simulated = 0;  // seconds
};

/// Plays; one line per chore and a summary on out, progress and problems on err. 0 when every
/// day asked for was finished; 1 when a chore could not be finished (or the build list, --from,
/// --mode or the store is wrong), with what it was trying. The totals go to `totals` too when
/// given.
int run_bot(const BotOptions& options, std::ostream& out, std::ostream& err,
            BotTotals* totals = nullptr);

}  // namespace app
