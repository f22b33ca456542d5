// `chores bot`: the game played by itself from the menu of a fresh store, through the mode
// screen, on several threads at once, recorded as scenarios that replay the same; and the
// command lines it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/bot_progress.hpp"
#include "app/cli.hpp"
#include "app/data_paths.hpp"
#include "app/run_folder.hpp"
#include "app/scenario.hpp"
#include "app/scenario_reader.hpp"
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
    Played bot(std::vector<std::string> args, bool on_a_store_file = true) {
        args.insert(args.begin(), "bot");
        if (on_a_store_file) {
            args.push_back("--store");
            args.push_back(folder_.path() + "/store.db");
        }
        std::ostringstream out, err;
        const int status =
            app::run_command_line(args, out, err, {"", "/nonexistent/bin/chores", ""});
        return {status, out.str(), err.str()};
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
        {{game_build, "--mode", "Sister"},
         "Sister is locked on the mode screen (unlocked: Mother, Father)"},
        {{game_build, "--mode", "Grandma"},
         "the mode screen offers no member \"Grandma\" (it offers Mother, Father, Sister, "
         "Brother)"},
        {{game_build, "--mode", "all"}, "--mode all with --store: "},
        {{game_build, "--seed", "7", "--record", "/nonexistent/days"}, "--record with --seed 7"},
    };
    for (const Refused& c : cases) {
        const Played p = bot(c.args);
        EXPECT_EQ(p.status, 1) << c.args[1] << " " << c.args[2];
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
        EXPECT_EQ(p.out, "") << c.args[1] << " " << c.args[2];
    }
}

TEST_F(BotRun, RefusesAStoreWhoseDayLiesOutsideThePlan) {
    {
        host::Log log;
        host::SqliteStore store(folder_.path() + "/store.db", log);
        store.set_int("curr_Day_No", 500);
    }
    const Played p = bot({game_build, "--days", "1"});
    EXPECT_EQ(p.status, 1);
    EXPECT_NE(p.err.find("store.db: its day 501 lies outside the plan (1 to 100)"),
              std::string::npos)
        << p.err;
    EXPECT_EQ(p.out, "");
}

TEST_F(BotRun, GoesThroughTheModeScreenIntoTheMemberAskedFor) {
    // Any case names the member; the chores are the day's, whoever's household it is.
    const Played p = bot({game_build, "--mode", "father", "--from", "4", "--days", "1"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out.rfind("day 4  Mother  Dishes", 0), 0u) << p.out;
    EXPECT_NE(p.out.find("days finished 1, chores 3, cash "), std::string::npos) << p.out;
}

// The summary without its wall-clock figures, the one part that differs from run to run.
std::string without_wall_time(const std::string& out) {
    return std::regex_replace(out, std::regex(", wall [0-9.]+ s, [0-9]+x real time"), "");
}

struct Shared {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> has;      // lines the one-thread run has
    std::vector<std::string> has_not;  // and does not have
};

TEST(BotJobs, PiecesPlayedAtOnceGiveTheLinesAndTheEndOfOnePlayedAfterTheOther) {
    const Shared cases[] = {
        // One game per member, both at once.
        {{"--mode", "all", "--from", "4", "--days", "1"},
         0,
         {"mode Mother  day 4  Mother  Dishes", "mode Father  day 4  Sister  Makeup",
          "days finished 2, chores 6, "},
         {}},
        // Days 3 and 4 at once: day 3 fails, so day 4, played beside it, is left out.
        {{"--from", "3", "--days", "2", "--fail-fast"},
         1,
         {"day 3  Father  Trash", "days finished 0, "},
         {"day 4"}},
    };
    for (const Shared& c : cases) {
        auto played = [&](const char* jobs) {
            std::vector<std::string> args = {"bot", game_build};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), {"--jobs", jobs});
            std::ostringstream out, err;
            EXPECT_EQ(app::run_command_line(args, out, err, {"", "/nonexistent/bin/chores", ""}),
                      c.status)
                << err.str();
            return out.str();
        };
        const std::string alone = played("1");
        for (const std::string& line : c.has)
            EXPECT_NE(alone.find(line), std::string::npos) << alone;
        for (const std::string& line : c.has_not)
            EXPECT_EQ(alone.find(line), std::string::npos) << alone;
        EXPECT_EQ(without_wall_time(played("2")), without_wall_time(alone)) << c.args[1];
    }
}

TEST_F(BotRun, ADayRecordedReplaysWithTheSameGameLog) {
    const std::string dir = folder_.path() + "/days";
    const Played p = bot({game_build, "--from", "4", "--days", "1", "--record", dir}, false);
    ASSERT_EQ(p.status, 0) << p.err;
    std::vector<std::string> errors;
    const auto s = app::read_scenario(dir + "/day_004.json", errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front());
    std::ostringstream out, err;
    ASSERT_EQ(app::run_scenario(*s, out, err), 0) << err.str();
    std::string replayed;
    std::istringstream transcript(out.str());
    for (std::string line; std::getline(transcript, line);)
        if (line.size() > 10 && (line.compare(8, 3, " I ") == 0 || line.compare(8, 3, " E ") == 0))
            replayed += line + "\n";
    std::ifstream log(dir + "/day_004.log");
    const std::string played((std::istreambuf_iterator<char>(log)), {});
    // The day was played to its end: the taps and the walking were all recorded.
    EXPECT_NE(played.find("curr_Task_No : 3 / List_Today_Tasks : 3"), std::string::npos) << played;
    EXPECT_NE(played.find(" I NextDay\n"), std::string::npos) << played;
    EXPECT_EQ(replayed, played);
}

TEST(BotProgress, OnATerminalOneLineIsRewrittenInPlaceOtherwiseEachIsALine) {
    struct Case {
        bool terminal;
        std::string says;
    };
    const std::string bar = "[##########..........] 1/2 days  ";
    const Case cases[] = {
        {false, "day 1, Mother Breakfast\nday 2\nchores bot: stuck\n"},
        // The shorter line blanks what the longer left; a problem clears the line first.
        {true, "\r[....................] 0/2 days  day 1, Mother Breakfast\r" + bar + "day 2" +
                   std::string(18, ' ') + "\r" + std::string(bar.size() + 23, ' ') +
                   "\rchores bot: stuck\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        app::BotProgress progress(err, c.terminal);
        progress.set_days(2);
        progress.show("day 1, Mother Breakfast");
        progress.day_done();
        progress.show("day 2");
        progress.say("chores bot: stuck");
        progress.clear();
        EXPECT_EQ(err.str(), c.says) << c.terminal;
    }
}

}  // namespace
