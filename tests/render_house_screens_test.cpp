// The shipped house's screens as a thumb meets them: the story's hint hand over the story, its OK
// still pressable under the hand, and the result screens taking the whole screen's presses: while
// one shows, a thumb where the HUD's Jump, Pick or Drop are drawn presses none of them, and the
// screen's own control still takes its press.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "app/step_applier.hpp"
#include "core/GameManager.hpp"
#include "host/render/widget_layout.hpp"
#include "tests/shipped_game.hpp"

namespace {

constexpr int width = 1280, height = 720;

/// The house on a new player's first day, its story up.
class ShippedHouse : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = host_test::open_shipped_game(dir, 1, error);
        ASSERT_TRUE(game) << error;
        seconds(0.5);
        gm = GameManager::Instance(game->runtime()).get();
        ASSERT_NE(gm, nullptr);
    }

    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i)
            game->runtime().step(0.02);
    }

    /// The path of the control a press at the centre of `path`'s widget lands on, as the
    /// widgets are laid out now; "nothing" when it lands on none, "not drawn" when `path` has
    /// no widget.
    std::string press_on(const std::string& path) {
        const auto widgets = host::render::lay_out_widgets(game->runtime(), width, height);
        for (const host::render::Widget& w : widgets) {
            if (w.object->path() != path) continue;
            const host::Object* target =
                host::render::pointer_target(widgets, w.window_rect.x + w.window_rect.w / 2,
                                             w.window_rect.y + w.window_rect.h / 2);
            return target ? target->path() : "nothing";
        }
        return "not drawn";
    }

    host_test::TempDir dir;
    std::unique_ptr<app::GameAssembly> game;
    GameManager* gm = nullptr;
};

TEST_F(ShippedHouse, TheStorysHintHandIsDrawnOverTheStoryAndItsOkTakesThePressUnderTheHand) {
    const auto widgets = host::render::lay_out_widgets(game->runtime(), width, height);
    const auto* hand =
        host::render::widget_of(widgets, game->runtime().find("Canvas/HUD/Hands/Okay"));
    const auto* ok = host::render::widget_of(widgets, game->runtime().find("Canvas/Story/Ok"));
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_GT(hand, ok) << "drawn after the story's button";
    const host::Rect& r = hand->window_rect;
    const host::Rect& b = ok->window_rect;
    // A point under both the hand and the button.
    const float x = std::max(r.x, b.x) + 2, y = std::max(r.y, b.y) + 2;
    ASSERT_TRUE(x < r.x + r.w && x < b.x + b.w && y < r.y + r.h && y < b.y + b.h);
    EXPECT_EQ(host::render::pointer_target(widgets, x, y), ok->object);
}

/// The first chore under way: the story closed, the HUD's controls up.
class ResultPanels : public ShippedHouse {
protected:
    void SetUp() override {
        ShippedHouse::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(app::apply_step(app::steps::Click{"Canvas/Story/Ok"}, game->runtime(),
                                  game->platform()),
                  std::nullopt);
        seconds(0.5);
    }
};

const char* const hud_controls[] = {"Canvas/HUD/Controls/Jump", "Canvas/HUD/Controls/Action",
                                    "Canvas/HUD/Controls/Drop/Press"};

TEST_F(ResultPanels, TheHudsControlsTakePressesWhileTheChoreIsPlayed) {
    for (const char* control : hud_controls)
        EXPECT_EQ(press_on(control), control);
}

struct ResultCase {
    const char* name;
    void (*show)(GameManager&);  // null: the panel is switched on as level data would
    const char* panel;
    const char* own_control;  // the screen's own control, which still takes its press
};

std::ostream& operator<<(std::ostream& os, const ResultCase& c) {
    return os << c.name;
}

class EachResult : public ResultPanels, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(EachResult, TakesThePressesMeantForTheHudsControls) {
    const ResultCase& c = GetParam();
    if (c.show) {
        c.show(*gm);
    } else {
        host::Object* panel = game->runtime().find(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        panel->set_active(true);
    }
    // Some screens come up after a delay of their own: the game is stepped until it shows.
    host::Object* panel = game->runtime().find(c.panel);
    ASSERT_NE(panel, nullptr) << c.panel;
    for (int frame = 0; frame < 1000 && !panel->active_in_world(); ++frame)
        game->runtime().step(0.02);
    ASSERT_TRUE(panel->active_in_world()) << c.panel;
    for (const char* control : hud_controls) {
        const std::string landed = press_on(control);
        EXPECT_TRUE(landed == "nothing" || landed == "not drawn") << control << ": " << landed;
    }
    if (*c.own_control) {
        EXPECT_EQ(press_on(c.own_control), c.own_control);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EachResult,
                         ::testing::Values(
                             // The last task of a chore done: the complete screen over the house,
                             // where the family dances (no blocker, the HUD left as it was).
                             ResultCase{"TaskCompleted", [](GameManager& g) { g.TaskCompleted(); },
                                        "Canvas/LevelComplete", "Canvas/LevelComplete/Collect"},
                             ResultCase{"LevelComplete", [](GameManager& g) { g.LevelComplete(); },
                                        "Canvas/GameComplete", ""},
                             ResultCase{"LevelFailed", [](GameManager& g) { g.GameOver(); },
                                        "Canvas/LevelFailed", "Canvas/LevelFailed/Revive"},
                             ResultCase{"LevelDraw", [](GameManager& g) { g.LevelDraw(); },
                                        "Canvas/LevelDraw", ""},
                             ResultCase{"DayComplete", nullptr, "Canvas/DayComplete", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
