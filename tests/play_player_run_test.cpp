// A player's first two days through the real window, from a fresh store, with the pointer only
// (CTest runs it under Xvfb with Mesa's software renderer): the menu's settings, shop and level
// selection looked into and closed; Play; breakfast walked with the mouse on the on-screen
// joystick; dad's car key let run out, "Try again" and Start pressed, then carried to the kitchen
// and his phone fetched; day 2's laundry hung out and dad's toolbox; day 3's story, the house's
// settings, the pause panel's Home; and the level selection again. Every control is found in the
// frame's sidecar by its path or its label and pressed at its drawn centre, and every frame looked
// at goes through the frame check: no control covered, no text out of its box, a target marker on
// the screen.
//
// The frames whose interface showed something new, with their sidecars, are kept for CI in
// CHORES_PLAYER_RUN_ARTIFACTS (the build's artifacts/player-run), emptied at the start; the run
// itself works in a folder of its own, kept when the test fails.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/play_session.hpp"
#include "tests/window_player.hpp"

namespace {

namespace fs = std::filesystem;
using play_test::at_path;
using play_test::Frame;
using play_test::labelled;
using play_test::patience;
using play_test::PlaySession;
using play_test::WindowPlayer;

/// Whether the frame draws a widget of that path.
bool draws(const Frame& f, const std::string& path) {
    for (const auto& w : f.widgets())
        if (w.value("path", "") == path) return true;
    return false;
}

/// The text a frame draws at that path, or "".
std::string text_at(const Frame& f, const std::string& path) {
    for (const auto& w : f.widgets())
        if (w.value("path", "") == path) return w.value("text", "");
    return "";
}

/// A walk through the house from one place to the next: its object path and how near is there.
struct Leg {
    std::string to;
    double within;
    std::string ends = "";  // a panel that ends the walk when it shows
};

std::vector<Leg> through(std::initializer_list<const char*> doorways) {
    std::vector<Leg> legs;
    for (const char* d : doorways)
        legs.push_back({std::string("House/Doorways/") + d, 0.4});
    return legs;
}

TEST(PlayPlayerRun, TheFirstTwoDaysWithAFailureTheShopTheLevelsAndTheSettings) {
    if (const auto why = play_test::no_window_tests()) GTEST_SKIP() << *why;
    if (!play_test::shell("command -v xdotool")) GTEST_SKIP() << "no xdotool";
    const char* kept = std::getenv("CHORES_PLAYER_RUN_ARTIFACTS");
    if (!kept || !*kept) GTEST_SKIP() << "CHORES_PLAYER_RUN_ARTIFACTS is not set";
    const fs::path artifacts = kept;
    fs::remove_all(artifacts);
    fs::create_directories(artifacts);
    const play_test::RunFolder run("player-run");
    const fs::path shots = run.path() / "shots";
    fs::create_directories(shots);

    // Where the house's doorways and the first day's chores are, from the level data.
    const std::vector<Leg> kitchen = through({"Kitchen/HallSide", "Kitchen/RoomSide"});
    const std::vector<Leg> from_kitchen = through({"Kitchen/RoomSide", "Kitchen/HallSide"});
    const std::vector<Leg> washroom = through({"KidWashroom/HallSide", "KidWashroom/RoomSide"});
    const std::vector<Leg> from_washroom =
        through({"KidWashroom/RoomSide", "KidWashroom/HallSide"});
    const std::vector<Leg> parents = through({"ParentRoom/HallSide", "ParentRoom/RoomSide"});
    const std::vector<Leg> parent_washroom =
        through({"ParentWashroom/HallSide", "ParentWashroom/RoomSide"});
    const std::vector<Leg> from_parent_washroom =
        through({"ParentWashroom/RoomSide", "ParentWashroom/HallSide"});
    const std::vector<Leg> front_door = through({"FrontDoor/HallSide", "FrontDoor/RoomSide"});
    std::vector<std::string> paths = {
        "Chores/Mother/Breakfast/Stove",     "Chores/Mother/Breakfast/Toaster",
        "Chores/Mother/Breakfast/TableSide", "Chores/Father/CarKeys/CarKey",
        "Chores/Father/CarKeys/Phone",       "Chores/Mother/Laundry/MachineSide",
        "Chores/Mother/Laundry/Shirt",       "Chores/Mother/Laundry/LineSide",
        "Chores/Father/Shelf/ToolboxSide",   "Chores/Father/Shelf/Screwdriver",
        "Chores/Father/Shelf/Book",          "Chores/Father/Shelf/ShelfSide"};
    for (const auto* legs : {&kitchen, &washroom, &parents, &parent_washroom, &front_door})
        for (const Leg& l : *legs)
            paths.push_back(l.to);
    const auto places = play_test::places_in_scene(run.path(), 1, paths);
    for (const auto& p : paths)
        ASSERT_TRUE(places.count(p)) << "no place for " << p << " in the level data";

    PlaySession game(run.path());
    ASSERT_TRUE(game.start(
        {"--store", run.path("progress.db"), "--echo", "--screenshots", shots.string()}));
    // Faults of the screens known and left to their owners (none now); any other fails the run.
    const std::vector<frame_check::Known> known = {};
    WindowPlayer player(game, shots, artifacts, known);
    ASSERT_TRUE(player.find_window(patience)) << game.log();
    auto walk = [&](const std::vector<Leg>& legs) {
        for (const Leg& l : legs) {
            const auto place = places.find(l.to);
            if (place == places.end()) {
                player.problem = "no place for " + l.to + " in the level data";
                return false;
            }
            if (!player.walk_to(l.to, place->second, l.within, l.ends)) return false;
            if (player.ended) break;
        }
        return true;
    };
    const auto fail = [&] { return player.problem + "\n" + game.log(); };

    // The menu: its settings, the shop and the level selection opened and closed again.
    ASSERT_TRUE(player.press_away(at_path("Canvas/Menu/Settings"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Settings/Close"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Menu/Shop"))) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/Shop/Next"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Shop/Close"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Menu/Levels"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/LevelSelection/Back"))) << fail();

    // Day 1: the story, then breakfast in the kitchen.
    ASSERT_TRUE(player.press_away(labelled("Play"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Story/Ok"))) << fail();
    ASSERT_TRUE(walk(kitchen)) << fail();
    // The chore is done as the player reaches the table, which it may pass on the way.
    ASSERT_TRUE(walk({{"Chores/Mother/Breakfast/Stove", 0.3, "Canvas/LevelComplete"},
                      {"Chores/Mother/Breakfast/Toaster", 0.3, "Canvas/LevelComplete"},
                      {"Chores/Mother/Breakfast/TableSide", 0.3, "Canvas/LevelComplete"}}))
        << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/LevelComplete/Collect"))) << fail();

    // Dad's car key, left until its clock runs out (about a minute), then tried again.
    ASSERT_TRUE(player.press_away(at_path("Canvas/Story/Ok"))) << fail();
    ASSERT_TRUE(player.press_away(labelled("Try again"), 2 * patience)) << fail();
    ASSERT_TRUE(player.press_away(labelled("Start"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Story/Ok"))) << fail();
    ASSERT_TRUE(walk(washroom)) << fail();
    ASSERT_TRUE(walk({{"Chores/Father/CarKeys/CarKey", 0.8}})) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Action"))) << fail();
    ASSERT_TRUE(walk(from_washroom)) << fail();
    ASSERT_TRUE(walk(kitchen)) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Drop/Press"))) << fail();
    ASSERT_TRUE(walk(from_kitchen)) << fail();
    ASSERT_TRUE(walk(parents)) << fail();
    ASSERT_TRUE(walk({{"Chores/Father/CarKeys/Phone", 0.8, "Canvas/LevelComplete"}})) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Action"))) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Drop/Press"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/LevelComplete/Collect"))) << fail();

    // Day 2: the laundry from the washing machine to the line outside the front door, then
    // dad's toolbox opened, its screwdriver taken out and the book put back on the shelf.
    ASSERT_TRUE(player.look_until(
        [](const Frame& f) { return text_at(f, "Canvas/HUD/Day") == "Day 2"; }, "day 2"))
        << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Story/Ok"))) << fail();
    ASSERT_TRUE(walk(parent_washroom)) << fail();
    ASSERT_TRUE(walk({{"Chores/Mother/Laundry/MachineSide", 0.3}})) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/ChoreActions/OpenMachine"))) << fail();
    ASSERT_TRUE(walk({{"Chores/Mother/Laundry/Shirt", 1.0}})) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Action"))) << fail();
    ASSERT_TRUE(walk(from_parent_washroom)) << fail();
    ASSERT_TRUE(walk(front_door)) << fail();
    ASSERT_TRUE(walk({{"Chores/Mother/Laundry/LineSide", 0.3, "Canvas/LevelComplete"}})) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/LevelComplete/Collect"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Story/Ok"))) << fail();
    ASSERT_TRUE(walk({{"Chores/Father/Shelf/ToolboxSide", 0.3}})) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/ChoreActions/OpenToolbox"))) << fail();
    ASSERT_TRUE(walk({{"Chores/Father/Shelf/Screwdriver", 1.0}})) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Action"))) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Drop/Press"))) << fail();
    ASSERT_TRUE(walk({{"Chores/Father/Shelf/Book", 0.8}})) << fail();
    ASSERT_TRUE(player.press(at_path("Canvas/HUD/Controls/Action"))) << fail();
    ASSERT_TRUE(walk({{"Chores/Father/Shelf/ShelfSide", 0.3, "Canvas/LevelComplete"}})) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/LevelComplete/Collect"))) << fail();

    // Day 3 in the house: its story, the settings from the HUD, and home through the pause.
    ASSERT_TRUE(player.look_until(
        [](const Frame& f) { return text_at(f, "Canvas/HUD/Day") == "Day 3"; }, "day 3"))
        << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Story/Ok"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/HUD/Settings"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Settings/Close"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/HUD/Pause"))) << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/Pause/Home"))) << fail();

    // The level selection once more, with the days played open.
    ASSERT_TRUE(player.press_away(at_path("Canvas/Menu/Levels"))) << fail();
    ASSERT_TRUE(player.look_until(
        [](const Frame& f) { return draws(f, "Canvas/LevelSelection/Back"); }, "the levels"))
        << fail();
    ASSERT_TRUE(player.press_away(at_path("Canvas/LevelSelection/Back"))) << fail();
    EXPECT_EQ(game.close(patience), 0) << game.log();

    std::string report;
    for (const auto& line : player.faults)
        report += line + "\n";
    EXPECT_TRUE(player.faults.empty()) << "what the frames showed wrong (in " << artifacts << "):\n"
                                       << report;
}

}  // namespace
