// `chores bot`: the game played by itself from the menu of a fresh store, and the command lines it
// refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/data_paths.hpp"
#include "app/run_folder.hpp"

namespace {

const std::string game_build = CHORES_SOURCE_DIR "/data/build.json";

struct Played {
    int status;
    std::string out, err;
};

// Plays with a fresh store in a folder of the test's own.
class BotRun : public ::testing::Test {
protected:
    Played bot(std::vector<std::string> args) {
        args.insert(args.begin(), "bot");
        args.push_back("--store");
        args.push_back(folder_.path() + "/store.db");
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
    };
    for (const Refused& c : cases) {
        const Played p = bot(c.args);
        EXPECT_EQ(p.status, 1) << c.args[1];
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
        EXPECT_EQ(p.out, "") << c.args[1];
    }
}

}  // namespace
