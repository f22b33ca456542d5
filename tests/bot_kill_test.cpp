// The player's progress survives the game being killed at any moment. `chores bot` plays on a
// store file and is killed with SIGKILL again and again, at points drawn from a seed and tied to
// what it has done: two in three kills come from outside, after a number of lines printed and
// writes to the store, then a few microseconds; the others from inside, right after a given write
// to the store (through a preloaded library), taking every write of a run in turn, which reaches
// each gap between two saves made one after the other.
// After every kill the store must open (SQLite finds it intact and the game's store reads it
// without complaint), keep every day that was finished (the stored day and cash never go back, and
// a day whose next day had begun is stored), hold a day and a first chore that fit the plan, and
// the next run must carry on from the stored day. At the end a run without kills plays to the last
// day asked for and exits 0. A second case kills the bot right after each of the last writes of a
// day in turn, where the game saves the most at once.
//
// Run by CTest as bot.survives_kills, with the days to play and the number of kills from the
// environment (see tests/CMakeLists.txt):
//   CHORES_BOT_KILL_DAYS   legs of days as FROM:COUNT, e.g. "1:1 4:1" (day 1, then day 4), "1:20"
//   CHORES_BOT_KILLS       kills in all, spread over as many rounds from a fresh store as it takes
//   CHORES_BOT_KILL_SEED   the seed of the kill points
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/plan.hpp"
#include "app/run_folder.hpp"
#include "core/progress_keys.hpp"
#include "host/log.hpp"
#include "host/store/sqlite_store.hpp"
#include "tests/bot_child.hpp"
#include "tests/sqlite_raw.hpp"

namespace fs = std::filesystem;

namespace {

const std::string game_build = CHORES_SOURCE_DIR "/data/build.json";

// Generous: a debug build plays a day in about a second, a sanitizer build in a few.
constexpr double patience_s = 300;
// Kills from outside follow their event within this many microseconds: half of them closely, the
// rest anywhere in a few frames.
constexpr int close_delay_us = 50;
constexpr int loose_delay_us = 3000;

// Days played in one go: from day `from` (1-based), `days` of them.
struct Leg {
    int from = 1;
    int days = 1;
};

struct Settings {
    std::vector<Leg> legs;
    int kills = 0;
    std::uint32_t seed = 1;
};

std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// The settings from the environment; defaults are what CTest runs. A value that cannot be read
// is reported and leaves the settings empty.
std::optional<Settings> read_settings(std::string& problem) {
    Settings s;
    const std::string legs = environment("CHORES_BOT_KILL_DAYS", "1:1 4:1");
    std::istringstream in(legs);
    std::string leg;
    while (in >> leg) {
        Leg l;
        char colon = 0;
        std::istringstream parse(leg);
        if (!(parse >> l.from >> colon >> l.days) || colon != ':' || !parse.eof() || l.from < 1 ||
            l.days < 1 ||
            (!s.legs.empty() && l.from <= s.legs.back().from - 1 + s.legs.back().days)) {
            problem = "CHORES_BOT_KILL_DAYS: \"" + leg + "\" in \"" + legs +
                      "\" is not FROM:COUNT after the leg before it";
            return std::nullopt;
        }
        s.legs.push_back(l);
    }
    if (s.legs.empty()) {
        problem = "CHORES_BOT_KILL_DAYS: no legs in \"" + legs + "\"";
        return std::nullopt;
    }
    const std::string kills = environment("CHORES_BOT_KILLS", "40");
    const std::string seed = environment("CHORES_BOT_KILL_SEED", "1");
    char* end = nullptr;
    s.kills = static_cast<int>(std::strtol(kills.c_str(), &end, 10));
    if (*end != '\0' || s.kills < 0) {
        problem = "CHORES_BOT_KILLS: \"" + kills + "\" is not a count";
        return std::nullopt;
    }
    s.seed = static_cast<std::uint32_t>(std::strtoul(seed.c_str(), &end, 10));
    if (*end != '\0') {
        problem = "CHORES_BOT_KILL_SEED: \"" + seed + "\" is not a number";
        return std::nullopt;
    }
    return s;
}

// What the store holds of the day cycle.
struct Stored {
    int day = 0;  // days finished
    int start = 0;
    int cash = 0;
};

// The days of the bot's progress lines ("day 4, Mother Laundry, at 1.2 s"), in order.
std::vector<int> progress_days(const std::string& err) {
    std::vector<int> days;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("day ", 0) != 0) continue;
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        days.push_back(std::atoi(line.substr(4, comma - 4).c_str()));
    }
    return days;
}

std::string tail(const std::string& text, std::size_t n = 1500) {
    return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

// How much one whole run of a leg does, and the writes still to kill at, in the order drawn.
struct Measured {
    int events = 0, writes = 0;
    std::vector<int> writes_to_kill_at;
};

// Kill points are drawn within about a day's worth of a whole run's events or writes, counted
// from each run's start: a run resumed on a later day is then killed as often as the first, and
// each round from a fresh store takes many kills instead of two or three.
int per_day(int whole_run, const Leg& leg) {
    return std::max(1, (whole_run + leg.days - 1) / leg.days);
}

class BotKill : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem;
        auto s = read_settings(problem);
        ASSERT_TRUE(s) << problem;
        settings_ = *s;
        std::ostringstream err;
        const auto plan = app::day_plan(game_build, 1, err);
        ASSERT_TRUE(plan) << err.str();
        starts_.assign(plan->size() + 1, 0);
        std::partial_sum(plan->begin(), plan->end(), starts_.begin() + 1);
        ASSERT_LE(
            static_cast<std::size_t>(settings_.legs.back().from - 1 + settings_.legs.back().days),
            plan->size() - 1)
            << "the last day asked for must lie before the plan's last, which starts over";
        fs::create_directories(check_);
        // As the system names the open file, for the preloaded library to recognise it.
        store_ = fs::canonical(folder_.path()) / "progress.db";
    }

    // Starts a round on a fresh store.
    void fresh_store() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(store_.string() + suffix);
        last_ = Stored{};
    }

    // The store as the next run will find it, read from a copy so that checking it changes
    // nothing in the file the bot carries on with: SQLite's integrity check, then the game's own
    // store, which must read it without an error line. nullopt (with a failure) when it is torn.
    std::optional<Stored> read_store(const std::string& context) {
        if (!fs::exists(store_)) {
            if (last_.day != 0 || last_.cash != 0)
                ADD_FAILURE() << context << ": the store file is gone";
            return last_.day == 0 && last_.cash == 0 ? std::optional<Stored>(Stored{})
                                                     : std::nullopt;
        }
        const fs::path copy = check_ / store_.filename();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const fs::path from = store_.string() + suffix, to = copy.string() + suffix;
            fs::remove(to);
            // The shared-memory index is the dead process's; SQLite rebuilds it from the log.
            if (std::string(suffix) != "-shm" && fs::exists(from)) fs::copy_file(from, to);
        }
        {
            store_test::RawDb raw(copy);
            const auto integrity = raw.text("PRAGMA integrity_check");
            if (integrity != "ok") {
                ADD_FAILURE() << context << ": SQLite's integrity check says "
                              << integrity.value_or("nothing");
                return std::nullopt;
            }
        }
        host::Log log;
        host::SqliteStore store(copy, log);
        std::string errors;
        for (const host::LogLine& line : log.lines())
            if (line.level == host::LogLevel::error) errors += line.text + "\n";
        if (!errors.empty() || !store.persistent()) {
            ADD_FAILURE() << context << ": the game's store does not take the file:\n" << errors;
            return std::nullopt;
        }
        return Stored{store.get_int(Keys::curr_Day_No),
                      store.get_int(Keys::Start_Index_of_All_Payable_Tasks_List),
                      store.get_int(Keys::MyBalance)};
    }

    // Holds the store after a run to what must survive it; false (with a failure) when it does
    // not.
    bool check(const bot_kill::ChildRun& run, const std::string& context) {
        const auto now = read_store(context);
        if (!now) return false;
        const std::vector<int> days = progress_days(run.err);
        const int begun = days.empty() ? 0 : *std::max_element(days.begin(), days.end());
        bool ok = true;
        auto fail = [&](const std::string& what) {
            ADD_FAILURE() << context << ": " << what << "\nbefore: day " << last_.day << ", start "
                          << last_.start << ", cash " << last_.cash << "; now: day " << now->day
                          << ", start " << now->start << ", cash " << now->cash
                          << "\nthe bot's progress:\n"
                          << tail(run.err);
            ok = false;
        };
        if (now->day < last_.day) fail("the stored day went back");
        if (now->cash < last_.cash) fail("the stored cash went back");
        if (begun > 0 && now->day < begun - 1)
            fail("day " + std::to_string(begun - 1) + " was finished (day " +
                 std::to_string(begun) + " had begun) but is not stored");
        if (now->day < 0 || static_cast<std::size_t>(now->day) >= starts_.size() ||
            now->start != starts_[static_cast<std::size_t>(now->day)])
            fail("the stored first chore does not fit the stored day: the plan's day " +
                 std::to_string(now->day + 1) + " starts at chore " +
                 (now->day >= 0 && static_cast<std::size_t>(now->day) < starts_.size()
                      ? std::to_string(starts_[static_cast<std::size_t>(now->day)])
                      : std::string("?")));
        if (ok) last_ = *now;
        return ok;
    }

    // A whole run of the leg without kills on a store of its own: how many events and store
    // writes it makes, for kill points to be drawn up to them.
    std::optional<Measured> measure(const Leg& leg) {
        const fs::path scratch = store_.parent_path() / "measure.db";
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(scratch.string() + suffix);
        std::vector<std::string> args = {game_build, "--store", scratch.string(), "--days",
                                         std::to_string(leg.days)};
        if (leg.from > 1) args.insert(args.end(), {"--from", std::to_string(leg.from)});
        const bot_kill::ChildRun run = bot_kill::run_bot(args, scratch, std::nullopt, patience_s);
        if (!run.started || run.timed_out || run.exit_status != 0 || run.store_writes <= 0) {
            ADD_FAILURE() << "days " << leg.from << " to " << leg.from - 1 + leg.days
                          << " without kills: "
                          << (run.waited_for.empty()
                                  ? "exit status " + std::to_string(run.exit_status) +
                                        ", store writes " + std::to_string(run.store_writes)
                                  : "waited " + std::to_string(patience_s) + " s for " +
                                        run.waited_for)
                          << "\nits output:\n"
                          << tail(run.out) << "\nits progress:\n"
                          << tail(run.err);
            return std::nullopt;
        }
        return Measured{run.events, run.store_writes, {}};
    }

    // One run of the leg on the store, from where the store is, killed at `kill` if given; the
    // store is checked afterwards. nullopt (with failures) when something did not hold.
    std::optional<bot_kill::ChildRun> play(const Leg& leg, std::optional<bot_kill::KillPoint> kill,
                                           const std::string& where) {
        const int leg_end = leg.from - 1 + leg.days;
        // Until the bot has stored the leg's first day, it is started on it again.
        const bool from = last_.day < leg.from - 1;
        std::vector<std::string> args = {game_build, "--store", store_.string(), "--days",
                                         std::to_string(from ? leg.days : leg_end - last_.day)};
        if (from) args.insert(args.end(), {"--from", std::to_string(leg.from)});
        const int first_day = from ? leg.from : last_.day + 1;
        std::string context = where + " (bot";
        for (const std::string& a : args)
            context += " " + a;
        context += ")";
        if (kill && kill->after_writes > 0)
            context += ", killed by itself after store write " + std::to_string(kill->after_writes);
        else if (kill)
            context += ", kill point " + std::to_string(kill->events) + " events + " +
                       std::to_string(kill->delay_us) + " us";

        const bot_kill::ChildRun run = bot_kill::run_bot(args, store_, kill, patience_s);
        const std::string output =
            "\nits output:\n" + tail(run.out) + "\nits progress:\n" + tail(run.err);
        if (!run.started || run.timed_out) {
            ADD_FAILURE() << context << ": waited " << patience_s << " s for " << run.waited_for
                          << output;
            return std::nullopt;
        }
        if (!run.killed && run.exit_status != 0) {
            ADD_FAILURE() << context << ": exit status " << run.exit_status << output;
            return std::nullopt;
        }
        const std::vector<int> days = progress_days(run.err);
        if (!days.empty() && days.front() != first_day) {
            ADD_FAILURE() << context << ": began on day " << days.front() << ", not on day "
                          << first_day << output;
            return std::nullopt;
        }
        if (!check(run, context)) return std::nullopt;
        if (!run.killed && last_.day != leg_end) {
            ADD_FAILURE() << context << ": exited 0 with day " << last_.day << " stored, not day "
                          << leg_end << output;
            return std::nullopt;
        }
        return run;
    }

    Settings settings_;
    std::vector<int> starts_;  // the first chore of each day in the plan's list
    app::RunFolder folder_{"bot-kill"};
    fs::path store_ = fs::path(folder_.path()) / "progress.db";
    fs::path check_ = fs::path(folder_.path()) / "check";
    Stored last_;
};

TEST_F(BotKill, ProgressSurvivesKillsAtRandomPointsAndTheNextRunCarriesOn) {
    std::mt19937 random(settings_.seed);
    std::vector<Measured> measured;
    for (const Leg& leg : settings_.legs) {
        auto m = measure(leg);
        ASSERT_TRUE(m);
        measured.push_back(*m);
    }
    int kills = 0, runs = 0, rounds = 0, exits = 0;
    const auto wall_start = std::chrono::steady_clock::now();
    bool clean_finish = false;
    while (!clean_finish) {
        ++rounds;
        fresh_store();
        bool ended_without_kill = false;  // the run that finished the last leg
        for (std::size_t l = 0; l < settings_.legs.size(); ++l) {
            const Leg& leg = settings_.legs[l];
            Measured& m = measured[l];
            while (last_.day < leg.from - 1 + leg.days) {
                std::optional<bot_kill::KillPoint> kill;
                if (kills < settings_.kills) {
                    const int how = std::uniform_int_distribution<int>(0, 2)(random);
                    kill.emplace();
                    if (how == 0) {
                        // Every write of a run in turn, in an order drawn from the seed, so that
                        // no gap between two saves is left out for long.
                        std::vector<int>& deck = m.writes_to_kill_at;
                        if (deck.empty()) {
                            deck.resize(static_cast<std::size_t>(per_day(m.writes, leg)));
                            std::iota(deck.begin(), deck.end(), 1);
                            std::shuffle(deck.begin(), deck.end(), random);
                        }
                        kill->after_writes = deck.back();
                        deck.pop_back();
                    } else {
                        const int bound = how == 1 ? close_delay_us : loose_delay_us;
                        kill->events =
                            std::uniform_int_distribution<int>(0, per_day(m.events, leg))(random);
                        kill->delay_us = std::uniform_int_distribution<int>(0, bound)(random);
                    }
                }
                const auto run =
                    play(leg, kill,
                         "seed " + std::to_string(settings_.seed) + ", round " +
                             std::to_string(rounds) + ", run " + std::to_string(++runs));
                ASSERT_TRUE(run);
                ++(run->killed ? kills : exits);
                ended_without_kill = !run->killed;
            }
        }
        // Once every kill is made, the round's last day is played by a run that is not killed.
        clean_finish = kills >= settings_.kills && ended_without_kill;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::cout << "bot killed " << kills << " times in " << runs << " runs (" << exits
              << " ended on their own) over " << rounds << " rounds, " << wall << " s\n";
    EXPECT_GE(kills, settings_.kills);
}

// The end of a day saves the most at once: the last chore's cash, the next day with its first
// chore, and the store's checkpoint as the run closes. The bot is killed right after each of the
// last writes of the first day asked for in turn; the store must then hold the day finished or
// still to be played, and the next run must finish it.
TEST_F(BotKill, EachOfTheLastWritesOfADayLeavesItWholeOrStillToPlay) {
    constexpr int last_writes = 12;
    const Leg day{settings_.legs.front().from, 1};
    const auto m = measure(day);
    ASSERT_TRUE(m);
    for (int w = std::max(1, m->writes - last_writes + 1); w <= m->writes; ++w) {
        fresh_store();
        const std::string where = "write " + std::to_string(w) + " of " + std::to_string(m->writes);
        ASSERT_TRUE(play(day, bot_kill::KillPoint{0, 0, w}, where));
        if (last_.day < day.from) {
            ASSERT_TRUE(play(day, std::nullopt, where + ", then on"));
        }
    }
}

}  // namespace
