// The window tests' session helper on a game that ends by itself: `chores play` refusing its
// arguments needs no display, so this runs everywhere.
#include <gtest/gtest.h>

#include <string>

#include "tests/play_session.hpp"

namespace {

using play_test::PlaySession;

TEST(PlayWindowSession, AGameThatHasEndedGivesItsExitCodeAndIsNotSignalledAgain) {
    const play_test::RunFolder run(
        "play-session-" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    PlaySession game(run.path());
    ASSERT_TRUE(game.start({"--size", "12x"}));
    // The wait gives up when the game ends, reaping it: the process id is free for another's.
    EXPECT_FALSE(game.wait_for_log("a line the game never writes", play_test::patience));
    EXPECT_NE(game.log().find("\"12x\" is not a size"), std::string::npos) << game.log();
    // Closing it then signals nothing (a signal to no process of ours reaches every process of
    // the user) and reports how it ended, as often as it is asked.
    EXPECT_EQ(game.close(), 2);
    EXPECT_EQ(game.close(), 2);
}

}  // namespace
