// `chores play` in a real window on an X display (CTest runs this suite under Xvfb with Mesa's
// software renderer): the menu is drawn, Play is pressed with a synthesized mouse click, the house
// loads, and screenshots taken with the F12 key show the HUD's cash text, the floor, and a task
// object whose glow changes colour over time. Without a display or xdotool the suite is skipped.
//
// Every step waits for what it needs to see (the text drawn, the panel up, the panel gone) by
// taking screenshots until one shows it, within a generous limit, and never for a fixed time.
// The run works in a folder of its own ($TMPDIR/chores-play-window-PID), kept when the test fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/progress_keys.hpp"
#include "host/image/image_codec.hpp"
#include "host/log.hpp"
#include "host/store/sqlite_store.hpp"
#include "tests/play_session.hpp"

namespace {

namespace fs = std::filesystem;
using play_test::Clock;
using play_test::patience;
using play_test::PlaySession;
using play_test::Point;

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

/// Whether two colours are the same up to the rounding of drawing them.
bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 12;
}

/// The share of the window rectangle that q has in the same colours at the same places in its
/// rectangle of the same size from `like`: the same picture drawn there (its text aside).
double share_alike(const host::Picture& p, Point from, Point to, const host::Picture& q,
                   Point like) {
    std::int64_t n = 0, all = 0;
    for (int y = std::max(0, from.y); y < std::min(p.height, to.y); ++y)
        for (int x = std::max(0, from.x); x < std::min(p.width, to.x); ++x, ++all) {
            const int qx = like.x + (x - from.x), qy = like.y + (y - from.y);
            if (qx >= 0 && qy >= 0 && qx < q.width && qy < q.height &&
                near(at(p, x, y), at(q, qx, qy)))
                ++n;
        }
    return all ? static_cast<double>(n) / static_cast<double>(all) : 0;
}

TEST(PlayWindow, FromTheMenuIntoTheHouseWithTheHudTheFloorAndAGlowDrawn) {
    if (const auto why = play_test::no_window_tests()) GTEST_SKIP() << *why;
    if (!play_test::shell("command -v xdotool")) GTEST_SKIP() << "no xdotool";
    const play_test::RunFolder run("play-window");
    const fs::path& folder = run.path();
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
    // Every wait is for something the game shows, however long a loaded machine takes to show it.
    PlaySession game(folder);
    ASSERT_TRUE(game.start(
        {"--store", run.path("progress.db"), "--echo", "--screenshots", folder.string()}));
    ASSERT_TRUE(game.find_window(patience)) << game.log();

    // The menu, drawn: its Play button's text is there (Canvas/Menu/Play, [800, 420, 320, 110]).
    const auto play_text = [](const host::Picture& p) {
        return edges_in(p, on_window(800, 530), on_window(1120, 420));
    };
    auto menu = game.screenshot_until([&](const auto& p) { return play_text(p) > 20; }, patience);
    ASSERT_TRUE(menu) << game.log();
    ASSERT_EQ(menu->width, window_w);
    ASSERT_EQ(menu->height, window_h);
    ASSERT_GT(play_text(*menu), 20) << "the menu's Play text was not drawn\n" << game.log();
    // The menu's Play button as drawn: the story's OK is the same picture at the same size.
    const Point play_from = on_window(800, 530);

    // Play loads the house for day 1.
    ASSERT_TRUE(game.click(on_window(960, 475)));
    ASSERT_TRUE(game.wait_for_log("LevelStart_Event", patience)) << game.log();
    // The story (its OK: Canvas/Story/Ok, [800, 280, 320, 110]) is up, then pressed away; a press
    // the panel was not ready for yet is pressed again, as a player would.
    const Point ok_from = on_window(800, 390), ok_to = on_window(1120, 280);
    const auto story_up = [&](const host::Picture& p) {
        return share_alike(p, ok_from, ok_to, *menu, play_from) > 0.5;
    };
    auto story = game.screenshot_until(story_up, patience);
    ASSERT_TRUE(story && story_up(*story)) << "the story's OK did not show\n" << game.log();
    // The HUD's cash counter (Canvas/HUD/Cash, [1460, 970, 160, 70]) shows its text: many more
    // glyph edges than the empty stretch of HUD beside it.
    const auto cash = [](const host::Picture& p) {
        return edges_in(p, on_window(1460, 1040), on_window(1620, 970));
    };
    const auto empty = [](const host::Picture& p) {
        return edges_in(p, on_window(1180, 1040), on_window(1340, 970));
    };
    const auto playing = [&](const host::Picture& p) {
        return !story_up(p) && cash(p) > 10 && cash(p) > 3 * empty(p);
    };
    std::optional<host::Picture> first;
    const auto until = play_test::after(patience);
    while (Clock::now() < until && !(first && playing(*first))) {
        ASSERT_TRUE(game.click(on_window(960, 335)));
        first = game.screenshot_until(playing, 10);
    }
    ASSERT_TRUE(first) << game.log();
    EXPECT_FALSE(story_up(*first)) << "the story stayed up";
    EXPECT_GT(cash(*first), 10) << "cash text edges";
    EXPECT_GT(cash(*first), 3 * empty(*first))
        << "cash " << cash(*first) << " vs empty HUD " << empty(*first);
    EXPECT_GT(floor_share(*first), 0.05);

    // The glow pulses: over the next seconds the watering can turns yellow and back.
    int fewest = glowing(*first), most = fewest;
    const auto glow_until = play_test::after(patience);
    while (most - fewest < 100 && Clock::now() < glow_until) {
        auto later = game.screenshot(patience);
        ASSERT_TRUE(later) << game.log();
        fewest = std::min(fewest, glowing(*later));
        most = std::max(most, glowing(*later));
    }
    EXPECT_GE(most - fewest, 100) << "glowing pixels from " << fewest << " to " << most;

    // Closing the window ends the game cleanly, with the progress in the store.
    EXPECT_EQ(game.close(patience), 0) << game.log();
    EXPECT_TRUE(fs::exists(folder / "progress.db"));
}

}  // namespace
