// `chores play` in a real window on an X display (CTest runs this suite under Xvfb with Mesa's
// software renderer): the menu is drawn, Play is pressed with a synthesized mouse click, the house
// loads, and screenshots taken with the F12 key show the HUD's cash text, the floor, and a task
// object whose glow changes colour over time. Without a display or xdotool the suite is skipped.
//
// The screenshots stay in $TMPDIR/chores-play-window after the run, to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/progress_keys.hpp"
#include "host/image/image_codec.hpp"
#include "host/log.hpp"
#include "host/store/sqlite_store.hpp"
#include "tests/play_session.hpp"

namespace {

namespace fs = std::filesystem;
using play_test::PlaySession;
using play_test::Point;
using play_test::shell;

/// The window the test opens, and the canvas the game's interface is laid out on.
constexpr int window_w = 1280, window_h = 720;
constexpr float canvas_w = 1920, canvas_h = 1080;

/// A point of the canvas (units from its lower-left corner) in window pixels.
Point on_window(float u, float v) {
    const float s = std::min(window_w / canvas_w, window_h / canvas_h);
    return {static_cast<int>((window_w - canvas_w * s) / 2 + u * s),
            static_cast<int>((window_h - canvas_h * s) / 2 + (canvas_h - v) * s)};
}

struct Rgb {
    int r, g, b;
};
Rgb at(const host::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

/// Pixels of the window rectangle whose colour jumps from their right-hand neighbour's: the edges
/// of glyphs, which a wall or a floor has few of.
int edges_in(const host::Picture& p, Point from, Point to) {
    int n = 0;
    for (int y = std::max(0, from.y); y < std::min(p.height, to.y); ++y)
        for (int x = std::max(0, from.x); x + 1 < std::min(p.width, to.x); ++x) {
            const Rgb a = at(p, x, y), b = at(p, x + 1, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 150) ++n;
        }
    return n;
}

/// The share of the picture in the wooden floor's colour, lit or in shade: an orange-brown hue.
double floor_share(const host::Picture& p) {
    std::int64_t n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = at(p, x, y);
            // Floor_Wood is (0.72, 0.55, 0.38): red over green over blue, green about halfway.
            const int span = c.r - c.b;
            if (c.r > 60 && span > c.r / 4 && span < c.r * 3 / 4 && c.g > c.b && c.g < c.r &&
                std::abs((c.g - c.b) * 2 - span) < span / 2)
                ++n;
        }
    return static_cast<double>(n) / (static_cast<double>(p.width) * p.height);
}

/// Pixels in the glow's yellow: the glow colour (1, 0.85, 0.2) laid over a grey prop, lit or in
/// shade. Wood, doors and walls have far more blue against their red.
int glowing(const host::Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = at(p, x, y);
            if (c.r > 100 && c.b * 100 < c.r * 45 && c.g * 100 > c.r * 70 && c.g < c.r) ++n;
        }
    return n;
}

TEST(PlayWindow, FromTheMenuIntoTheHouseWithTheHudTheFloorAndAGlowDrawn) {
    // Only where the window test is asked for (CTest's run under Xvfb), never on a desktop.
    if (!std::getenv("CHORES_WINDOW_TESTS")) GTEST_SKIP() << "CHORES_WINDOW_TESTS is not set";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (!shell("command -v xdotool")) GTEST_SKIP() << "no xdotool";
    const fs::path folder = fs::temp_directory_path() / "chores-play-window";
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        // Day 3 opens with the plants, whose watering can stands just ahead of the player; the
        // first day's hints are behind the player, so the task objects glow.
        host::Log log;
        host::SqliteStore store(folder / "progress.db", log);
        store.set_int(Keys::curr_Day_No, 2);
        store.set_int(Keys::Start_Index_of_All_Payable_Tasks_List, 4);
        for (std::string_view hint :
             {Keys::Once_Hand_Okay, Keys::Once_Touchpad, Keys::Once_Joystick})
            store.set_int(hint, 1);
    }
    PlaySession game(folder);
    ASSERT_TRUE(game.start({"--store", (folder / "progress.db").string(), "--echo", "--screenshots",
                            folder.string()}));
    ASSERT_TRUE(game.find_window(60)) << game.log();

    // The menu, drawn: its Play button's text is there.
    auto menu = game.screenshot(30);
    ASSERT_TRUE(menu) << game.log();
    ASSERT_EQ(menu->width, window_w);
    ASSERT_EQ(menu->height, window_h);
    EXPECT_GT(edges_in(*menu, on_window(800, 530), on_window(1120, 420)), 20);

    // Play (Canvas/Menu/Play, [800, 420, 320, 110]) loads the house for day 1.
    ASSERT_TRUE(game.click(on_window(960, 475)));
    ASSERT_TRUE(game.wait_for_log("LevelStart_Event", 120)) << game.log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The story's OK (Canvas/Story/Ok, [800, 280, 320, 110]) starts the chore and its highlight.
    ASSERT_TRUE(game.click(on_window(960, 335)));
    auto first = game.screenshot();
    ASSERT_TRUE(first) << game.log();

    // The HUD's cash counter (Canvas/HUD/Cash, [1460, 970, 160, 70]) shows its text: many more
    // glyph edges than the empty stretch of HUD beside it.
    const int cash = edges_in(*first, on_window(1460, 1040), on_window(1620, 970));
    const int empty = edges_in(*first, on_window(1180, 1040), on_window(1340, 970));
    EXPECT_GT(cash, 10) << "cash text edges";
    EXPECT_GT(cash, 3 * empty) << "cash " << cash << " vs empty HUD " << empty;
    EXPECT_GT(floor_share(*first), 0.05);

    // The glow pulses: over the next seconds the watering can turns yellow and back.
    int fewest = glowing(*first), most = fewest;
    for (int i = 0; i < 30 && most - fewest < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        auto later = game.screenshot();
        ASSERT_TRUE(later) << game.log();
        fewest = std::min(fewest, glowing(*later));
        most = std::max(most, glowing(*later));
    }
    EXPECT_GE(most - fewest, 100) << "glowing pixels from " << fewest << " to " << most;

    // Closing the window ends the game cleanly, with the progress in the store.
    EXPECT_EQ(game.close(), 0) << game.log();
    EXPECT_TRUE(fs::exists(folder / "progress.db"));
}

}  // namespace
