// The interface's layout in a window: canvases scaled to fit and centred, rectangles from their
// parents' lower-left corners, drawing order, and which control a pointer lands on.
#include <gtest/gtest.h>

#include "host/components/widgets.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/widget_layout.hpp"
#include "host/runtime.hpp"

namespace {

using host::Rect;
using host::render::fit_canvas;
using host::render::lay_out_widgets;
using host::render::pointer_target;

TEST(CanvasFit, ScalesByTheLargestFactorThatFitsAndCentres) {
    struct Case {
        int width, height;
        float scale, x, y;
    } cases[] = {
        {1920, 1080, 1, 0, 0},  // the size it was laid out for
        {1280, 720, 2.0f / 3, 0, 0},
        {1000, 1080, 1000.0f / 1920, 0, (1080 - 1080 * 1000.0f / 1920) / 2},  // narrower: bands
        {3840, 1080, 1, 960, 0},                                              // wider: side bands
        {0, -5, 1.0f / 1920, 0, (1 - 1080.0f / 1920) / 2},  // no window: one pixel
    };
    for (const Case& c : cases) {
        const auto fit = fit_canvas(1920, 1080, c.width, c.height);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_NEAR(fit.x, c.x, 1e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(fit.y, c.y, 1e-3) << c.width << "x" << c.height;
    }
    const auto none = fit_canvas(0, 1080, 1280, 720);  // a canvas of no size
    EXPECT_FLOAT_EQ(none.scale, 1);
}

class Layout : public ::testing::Test {
protected:
    host::Object& widget(const char* name, Rect rect, host::Object* parent = nullptr) {
        host::Object& o = rt.create_object(name, parent);
        o.rect = rect;
        return o;
    }

    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
};

TEST_F(Layout, RectanglesCountFromTheCanvasesLowerLeftAndScaleWithTheWindow) {
    host::Object& holder = rt.create_object("World");  // no rectangle: not a widget
    host::Object& canvas = widget("Canvas", {50, 50, 1920, 1080}, &holder);
    host::Object& panel = widget("Panel", {510, 240, 900, 600}, &canvas);
    host::Object& group = rt.create_object("Group", &panel);  // a rectangle of no size
    group.rect = {100, 0, 0, 0};
    host::Object& ok = widget("Ok", {910, 660, 300, 120}, &group);
    widget("Hidden", {0, 0, 10, 10}, &panel).set_active(false);

    const auto ws = lay_out_widgets(rt, 1280, 720);
    ASSERT_EQ(ws.size(), 3u);
    EXPECT_EQ(ws[0].object, &canvas);
    EXPECT_EQ(ws[0].window_rect, (Rect{0, 0, 1280, 720}));  // the canvas fills the window
    EXPECT_EQ(ws[1].object, &panel);
    // 510 units from the left, its top 1080 - 840 = 240 units from the canvas's top.
    EXPECT_EQ(ws[1].window_rect, (Rect{340, 160, 600, 400}));
    EXPECT_EQ(ws[2].object, &ok);
    // Its top 1080 - (660 + 120) = 300 units from the canvas's top, whatever its parents say.
    const float s = 2.0f / 3;
    EXPECT_FLOAT_EQ(ws[2].window_rect.x, 910 * s);
    EXPECT_FLOAT_EQ(ws[2].window_rect.y, 300 * s);
    EXPECT_FLOAT_EQ(ws[2].window_rect.w, 200);
    EXPECT_FLOAT_EQ(ws[2].scale, s);
    EXPECT_EQ(ws[2].depth, 2);
}

TEST_F(Layout, APointerLandsOnTheTopmostControlUnlessAPanelCoversIt) {
    host::Object& canvas = widget("Canvas", {0, 0, 1920, 1080});
    host::Object& play = widget("Play", {100, 100, 400, 200}, &canvas);
    play.add_component<host::Button>();
    host::Object& label = widget("Label", {110, 110, 100, 50}, &play);
    label.add_component<host::Text>();  // texts do not catch pointers
    widget("Icon", {300, 110, 100, 100}, &play).add_component<host::Image>();  // its button's
    host::Object& drop = widget("Drop", {1500, 100, 200, 200}, &canvas);
    host::Object& press = widget("Press", {1500, 100, 200, 200}, &drop);
    press.add_component<host::JoystickPress>();
    host::Object& cover = widget("Cover", {1600, 0, 320, 1080}, &canvas);

    const auto ws = lay_out_widgets(rt, 1920, 1080);
    struct Case {
        const char* where;
        float x, y;
        host::Object* target;
    } cases[] = {
        {"the button", 150, 900, &play},
        {"its text", 120, 960, &play},
        {"its picture", 350, 900, &play},
        {"beside it", 50, 900, nullptr},
        {"the press control", 1550, 900, &press},
        {"a bare panel (no picture) over the press control", 1650, 900, &press},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointer_target(ws, c.x, c.y), c.target) << c.where;
    cover.add_component<host::Image>();  // a panel with a picture catches the pointer
    EXPECT_EQ(pointer_target(lay_out_widgets(rt, 1920, 1080), 1650, 900), nullptr);
}

TEST_F(Layout, ACanvasWithAHigherOrderIsDrawnAndHitOverTreesMadeAfterIt) {
    // The prompt layer's tree is made first, under a holder as the ads' is.
    host::Object& holder = rt.create_object("Prompts");
    host::Object& prompts = widget("Canvas_Prompts", {0, 0, 1920, 1080}, &holder);
    host::Object& retry = widget("Retry", {800, 500, 320, 120}, &prompts);
    retry.add_component<host::Button>();
    host::Object& canvas = widget("Canvas", {0, 0, 1920, 1080});
    widget("Story", {0, 0, 1920, 1080}, &canvas).add_component<host::Image>();

    auto first_of = [](const std::vector<host::render::Widget>& ws) { return ws.front().object; };
    auto ws = lay_out_widgets(rt, 1920, 1080);
    EXPECT_EQ(first_of(ws), &prompts) << "trees in the order they were made";
    EXPECT_EQ(pointer_target(ws, 960, 520), nullptr) << "the story covers the Retry";

    prompts.add_component<host::CanvasOrder>().order = 10;
    ws = lay_out_widgets(rt, 1920, 1080);
    EXPECT_EQ(first_of(ws), &canvas);
    EXPECT_EQ(pointer_target(ws, 960, 520), &retry);
    prompts.get_component<host::CanvasOrder>()->order = -1;  // under a tree of order 0
    EXPECT_EQ(first_of(lay_out_widgets(rt, 1920, 1080)), &prompts);
}

TEST_F(Layout, AJoystickTakesWhatLandsInItsRingAndPassesItsCornersOnAndItsKnobMovesAlong) {
    host::Object& canvas = widget("Canvas", {0, 0, 1920, 1080});
    host::Object& under = widget("Under", {0, 0, 600, 600}, &canvas);
    under.add_component<host::Button>();
    host::Object& stick = widget("JoyStick", {80, 80, 300, 300}, &canvas);
    stick.add_component<host::Image>();
    stick.add_component<host::OnScreenJoystick>();
    host::Object& knob = widget("Knob", {170, 170, 120, 120}, &stick);
    knob.add_component<host::Image>();
    host::Object& shine = widget("Shine", {180, 180, 20, 20}, &knob);

    auto ws = lay_out_widgets(rt, 1920, 1080);
    // The ring's centre is 230 units from the left and 1080 - 230 = 850 from the top.
    const auto ring = host::render::ring_in(host::render::widget_of(ws, &stick)->window_rect);
    EXPECT_FLOAT_EQ(ring.x, 230);
    EXPECT_FLOAT_EQ(ring.y, 850);
    EXPECT_FLOAT_EQ(ring.radius, 150);
    struct Case {
        const char* where;
        float x, y;
        host::Object* target;
    } cases[] = {
        {"the centre, on the knob", 230, 850, &stick},
        {"just inside the rim", 230 + 149, 850, &stick},
        {"a corner of its square: what is under it", 85, 705, &under},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointer_target(ws, c.x, c.y), c.target) << c.where;

    host::render::move_subtree(ws, &knob, 40, -30);
    EXPECT_EQ(host::render::widget_of(ws, &knob)->window_rect, (Rect{210, 760, 120, 120}));
    EXPECT_EQ(host::render::widget_of(ws, &shine)->window_rect, (Rect{220, 850, 20, 20}));
    EXPECT_EQ(host::render::widget_of(ws, &stick)->window_rect, (Rect{80, 700, 300, 300}));
}

TEST_F(Layout, AStackPutsItsRowsOneUnderTheOtherAndAPlacedWidgetIsCentredOnItsPosition) {
    host::Object& canvas = widget("Canvas", {0, 0, 1920, 1080});
    host::Object& list = widget("TaskList", {40, 600, 500, 360}, &canvas);
    auto& stack = list.add_component<host::VerticalLayoutGroup>();
    stack.spacing = 10;
    stack.padding = 5;
    // Rows as a template makes them: each at the canvas's corner, its tick beside its text.
    host::Object* rows[3];
    for (auto*& row : rows) {
        row = &widget("Row", {0, 0, 480, 60}, &list);
        widget("Tick", {0, 5, 50, 50}, row);
    }
    rows[1]->set_active(false);  // a hidden row leaves no gap
    host::Object& gem = widget("Gem", {0, 0, 64, 64}, &canvas);
    gem.transform().set_local_position({1500, 1000, 0});
    widget("Shine", {16, 16, 32, 32}, &gem);

    const auto ws = lay_out_widgets(rt, 1920, 1080);
    ASSERT_EQ(ws.size(), 8u);
    // Window y from the top: the stack's top is 1080 - 960 = 120, inside its padding 125.
    EXPECT_EQ(ws[2].window_rect, (Rect{45, 125, 480, 60}));
    EXPECT_EQ(ws[3].window_rect, (Rect{45, 130, 50, 50})) << "the tick goes with its row";
    EXPECT_EQ(ws[4].window_rect, (Rect{45, 195, 480, 60})) << "the next row, 10 lower";
    EXPECT_EQ(ws[6].window_rect, (Rect{1468, 48, 64, 64})) << "centred on (1500, 1000)";
    EXPECT_EQ(ws[7].window_rect, (Rect{1484, 64, 32, 32})) << "its child moved along";
}

TEST_F(Layout, APictureDrawnOverAPanelComesRightAfterItAndCanLetPressesThrough) {
    host::Object& canvas = widget("Canvas", {0, 0, 1920, 1080});
    host::Object& hud = widget("HUD", {0, 0, 1920, 1080}, &canvas);
    host::Object& day = widget("Day", {40, 980, 300, 70}, &hud);
    host::Object& hands = rt.create_object("Hands", &hud);  // no rectangle: not a widget
    host::Object& hand = widget("Okay", {1000, 300, 100, 100}, &hands);
    host::Object& finger = widget("Finger", {1010, 310, 20, 20}, &hand);
    host::Object& story = widget("Story", {510, 240, 900, 600}, &canvas);
    story.add_component<host::Image>();
    host::Object& ok = widget("Ok", {800, 280, 320, 110}, &story);
    ok.add_component<host::Button>();
    host::Object& pause = widget("Pause", {510, 240, 900, 600}, &canvas);  // opens over both
    host::Object& other = widget("OtherCanvas", {0, 0, 1920, 1080});       // a root of its own
    auto& picture = hand.add_component<host::Image>();
    picture.drawn_over = &story;
    picture.catches_pointers = false;
    auto order = [&] {
        std::vector<const host::Object*> objects;
        for (const auto& w : lay_out_widgets(rt, 1920, 1080))
            objects.push_back(w.object);
        return objects;
    };
    using Order = std::vector<const host::Object*>;

    EXPECT_EQ(order(), (Order{&canvas, &hud, &day, &story, &ok, &hand, &finger, &pause, &other}))
        << "over the story and its button, under the panel after it, its child along";
    const auto ws = lay_out_widgets(rt, 1920, 1080);
    EXPECT_EQ(ws[5].parent, 1) << "still a child of the HUD";
    EXPECT_EQ(ws[6].parent, 5);
    EXPECT_EQ(ws[5].window_rect, (Rect{1000, 680, 100, 100}));
    pause.set_active(false);
    // Over the Ok button the hand lets the press through to it; one that caught presses would
    // hide the button.
    EXPECT_EQ(pointer_target(lay_out_widgets(rt, 1920, 1080), 1050, 730), &ok);
    picture.catches_pointers = true;
    EXPECT_EQ(pointer_target(lay_out_widgets(rt, 1920, 1080), 1050, 730), nullptr);
    pause.set_active(true);

    story.set_active(false);  // nothing to be drawn over: at the end of its canvas
    EXPECT_EQ(order(), (Order{&canvas, &hud, &day, &pause, &hand, &finger, &other}));
    story.set_active(true);
    const Order in_place{&canvas, &hud, &day, &hand, &finger, &story, &ok, &pause, &other};
    picture.drawn_over = &day;  // over an object laid out before it: where it is
    EXPECT_EQ(order(), in_place);
    picture.drawn_over = {};
    EXPECT_EQ(order(), in_place);
    picture.drawn_over = &canvas;  // over the whole of the canvas it lies in: after all of it
    EXPECT_EQ(order(), (Order{&canvas, &hud, &day, &story, &ok, &pause, &hand, &finger, &other}));
}

TEST_F(Layout, PicturesDrawnOverOthersThatAreDrawnOverOthersAllComeRightAfterTheirs) {
    host::Object& canvas = widget("Canvas", {0, 0, 1920, 1080});
    host::Object& a = widget("A", {0, 0, 10, 10}, &canvas);   // over X, which lies in B
    host::Object& b = widget("B", {20, 0, 10, 10}, &canvas);  // over Y
    host::Object& x = widget("X", {20, 0, 5, 5}, &b);
    host::Object& c = widget("C", {40, 0, 10, 10}, &canvas);  // over Y, after B
    host::Object& y = widget("Y", {60, 0, 10, 10}, &canvas);
    host::Object& z = widget("Z", {80, 0, 10, 10}, &canvas);
    a.add_component<host::Image>().drawn_over = &x;
    b.add_component<host::Image>().drawn_over = &y;
    c.add_component<host::Image>().drawn_over = &y;
    std::vector<const host::Object*> order;
    for (const auto& w : lay_out_widgets(rt, 1920, 1080))
        order.push_back(w.object);
    EXPECT_EQ(order, (std::vector<const host::Object*>{&canvas, &y, &b, &x, &a, &c, &z}));
}

}  // namespace
