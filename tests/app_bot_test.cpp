// `chores bot`: the game played by itself from the menu of a fresh store, every chore that is not
// driven played through on its first try, and the command lines it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/data_paths.hpp"
#include "app/run_folder.hpp"
#include "core/progress_keys.hpp"
#include "host/log.hpp"
#include "host/store/sqlite_store.hpp"

namespace {

const std::string game_build = CHORES_SOURCE_DIR "/data/build.json";

struct Played {
    int status;
    std::string out, err;
};

// Plays with a fresh store in a folder of the test's own.
class BotRun : public ::testing::Test {
protected:
    Played bot(std::vector<std::string> args, const std::string& store = "store.db") {
        args.insert(args.begin(), "bot");
        args.push_back("--store");
        args.push_back(folder_.path() + "/" + store);
        std::ostringstream out, err;
        const int status =
            app::run_command_line(args, out, err, {"", "/nonexistent/bin/chores", ""});
        return {status, out.str(), err.str()};
    }

    /// A store whose first day plays the plan's chores from entry `start` on (as many as day 1
    /// has): a chore that comes late in its own day is reached without playing the ones before.
    void store_from_entry(const std::string& name, int start) {
        host::Log log;
        host::SqliteStore store(folder_.path() + "/" + name, log);
        store.set_int(Keys::curr_Day_No, 0);
        store.set_int(Keys::Start_Index_of_All_Payable_Tasks_List, start);
        ASSERT_TRUE(store.persistent());
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    app::RunFolder folder_{"bot-test"};
};

TEST_F(BotRun, PlaysTheFirstDayFromAFreshStoreThroughEveryChore) {
    const Played p = bot({game_build, "--days", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(count(p.out, " finished\n"), 2) << p.out;
    EXPECT_EQ(count(p.out, "failed"), 0) << p.out;
    EXPECT_NE(p.out.find("days finished 1, chores 2, cash "), std::string::npos) << p.out;
    EXPECT_NE(p.err.find("day 1, Mother Breakfast"), std::string::npos) << p.err;
}

TEST_F(BotRun, StartsOnTheDayAskedFor) {
    const Played p = bot({game_build, "--from", "4", "--days", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out.rfind("day 4  ", 0), 0u) << p.out;
    EXPECT_EQ(count(p.out, " finished\n"), 3) << p.out;
}

// Every chore that is not driven, each finished on its first try: carried to a floor, a tub, a bed
// or a bin (thrown), spots walked into, buttons pressed as often as their bars need with the tool
// in hand, things taken out of a toolbox, a chest and a washing machine once opened, the phone's
// cartoon watched and a dress given away on the tablet.
struct PlayedThrough {
    const char* what;               // the row's name, and its store's
    std::vector<std::string> args;  // how the day is reached
    int entry;                      // >= 0: a store whose day 1 starts at this entry of the plan
    std::vector<std::string> chores;
};

const PlayedThrough played_through[] = {
    {"day9", {"--from", "9"}, -1, {"Makeup", "DVDs", "Laundry", "Garage", "Wardrobe", "WakeUp"}},
    {"day10", {"--from", "10"}, -1, {"Plants", "CarKeys", "Cartoon", "Toys", "Dishes", "Shelf"}},
    {"day15", {"--from", "15"}, -1, {"Homework", "Snake", "Plants", "Fence", "Makeup", "DVDs"}},
    // Day 21 opens with these two, and drives next.
    {"entries100and101", {}, 100, {"Headphones", "Juice"}},
};

class BotPlaysThrough : public BotRun, public ::testing::WithParamInterface<PlayedThrough> {};

TEST_P(BotPlaysThrough, EveryChoreOfTheDayOnItsFirstTry) {
    const PlayedThrough& d = GetParam();
    const std::string store = std::string(d.what) + ".db";
    if (d.entry >= 0) store_from_entry(store, d.entry);
    std::vector<std::string> args = {game_build, "--days", "1", "--fail-fast"};
    args.insert(args.end(), d.args.begin(), d.args.end());
    const Played p = bot(args, store);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(count(p.out, " finished\n"), static_cast<int>(d.chores.size())) << p.out;
    for (const std::string& chore : d.chores)
        EXPECT_NE(p.out.find("  " + chore + "  "), std::string::npos) << chore << "\n" << p.out;
    EXPECT_EQ(p.err.find(", try "), std::string::npos) << p.err;
}

INSTANTIATE_TEST_SUITE_P(NotDriven, BotPlaysThrough, ::testing::ValuesIn(played_through),
                         [](const auto& info) { return std::string(info.param.what); });

struct Refused {
    std::vector<std::string> args;
    std::string says;
};

TEST_F(BotRun, RefusesWhatItCannotPlayWithAClearError) {
    const Refused cases[] = {
        {{CHORES_SOURCE_DIR "/data/examples/walk_build.json", "--days", "1"},
         "walk_build.json: no gameplay scene to play"},
        {{game_build, "--from", "0"}, "--from 0: the plan has "},
        {{game_build, "--from", "-3"}, "--from -3: the plan has "},
        {{game_build, "--from", "1000000"}, "--from 1000000: the plan has "},
    };
    for (const Refused& c : cases) {
        const Played p = bot(c.args);
        EXPECT_EQ(p.status, 1) << c.args[1];
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
        EXPECT_EQ(p.out, "") << c.args[1];
    }
}

}  // namespace
