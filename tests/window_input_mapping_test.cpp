// From the devices to the game's input, without a window: keys and sticks to the move axes, drags
// and the right stick to the camera, pointers and gamepad buttons working the controls as a thumb.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/play_controls.hpp"
#include "host/platform/input.hpp"
#include "host/window/input_mapping.hpp"

namespace host::window {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// InputChange. When a comparison of change lists fails, the kind shows as its number, followed by
// the name and the value.
void PrintTo(const InputChange& c, std::ostream* os) {
    *os << static_cast<int>(c.kind) << " " << c.name << " " << c.value;
}
}  // namespace host::window

namespace {

namespace hw = host::window;
namespace hud = app::hud;
using Kind = hw::InputChange::Kind;

/// Controls as rectangles on the window, by path; `hidden` ones are not in the scene.
class FakeControls final : public hw::Controls {
public:
    // Position in `placed` matters as well as the rectangle: both lookups scan from the front and
    // return the first match.
    struct Placed {
        hw::Control control;
        float x, y, w, h;
    };
    std::vector<Placed> placed;

    // The rectangles are half-open: the left and top edges count as inside, the right and bottom
    // ones do not. With Play at 100, 100 and 200 by 50, x = 299 hits and x = 300 misses.
    std::optional<hw::Control> at(float x, float y) override {
        for (const Placed& p : placed)
            if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) return p.control;
        return std::nullopt;
    }
    // Paths are compared whole. A path that was never placed gives nullopt, which is how the tests
    // stand in for a control missing from the scene.
    std::optional<hw::Control> named(std::string_view path) override {
        for (const Placed& p : placed)
            if (p.control.path == path) return p.control;
        return std::nullopt;
    }
};

hw::InputChange axis(std::string_view name, float v) {
    return {Kind::axis, std::string(name), v};
}
// Presses, releases and clicks are expected with a value of 0; the axes and the back key are the
// ones that carry an amount.
hw::InputChange control(Kind k, std::string_view path) {
    return {k, std::string(path), 0};
}

class Mapping : public ::testing::Test {
protected:
    // The flag after the path splits the controls: true gives a press on down and a release on up,
    // false a single click on lifting. The gaps between the rectangles matter too: points such as
    // (800, 100) hit nothing, so a drag from there goes to the camera. Tests that press at (450,
    // 450) and expect hud::drop need that constant to equal the Drop path written here.
    Mapping() {
        controls.placed = {
            {{"Canvas/Menu/Play", false, std::nullopt}, 100, 100, 200, 50},
            {{"Canvas/HUD/Controls/Drop/Press", true, std::nullopt}, 400, 400, 100, 100},
            {{std::string(hud::action), false, std::nullopt}, 600, 400, 100, 100},
        };
    }
    // `multi_touch` is read at the moment of the event, so a test can switch it between two
    // events.
    void feed(const hw::DeviceEvent& e) { mapping.handle(e, controls, multi_touch); }
    // One call stands for one frame. It does more than drain a list: leftover camera turn and
    // held-back releases come out in later calls, so an extra or a missing take() shifts what the
    // next expectation sees.
    std::vector<hw::InputChange> take() { return mapping.take_changes(); }

    FakeControls controls;
    // These are the play settings, which tie gamepad buttons to HUD controls. Tests that build
    // their own default InputMapping have no such ties.
    hw::InputMapping mapping{app::play_mapping_settings()};
    bool multi_touch = false;
};

TEST_F(Mapping, KeysDriveTheMoveAxesAndOppositeKeysCancel) {
    struct Case {
        std::vector<hw::Key> held;
        float horizontal, vertical;
    } cases[] = {
        {{}, 0, 0},
        {{hw::Key::d}, 1, 0},
        {{hw::Key::left}, -1, 0},
        {{hw::Key::w, hw::Key::up}, 0, 1},
        {{hw::Key::a, hw::Key::d}, 0, 0},
        {{hw::Key::left, hw::Key::d, hw::Key::s}, 0, -1},
        {{hw::Key::up, hw::Key::down, hw::Key::right}, 1, 0},
    };
    // Two keys for the same direction count once, so W with Up gives 1 and not 2. Opposite
    // directions add up to zero: Left, D and S give -1 + 1 = 0 across and -1 down.
    for (const Case& c : cases) {
        // A new mapping for each row keeps keys held in one case out of the next.
        hw::InputMapping m;
        for (hw::Key k : c.held)
            m.handle(hw::KeyChange{k, true}, controls, false);
        // An axis that stays at rest is not told at all, so the values start at 0 and the row
        // without keys passes on an empty list.
        float h = 0, v = 0;
        for (const auto& ch : m.take_changes()) {
            if (ch.name == hw::axes::horizontal) h = ch.value;
            if (ch.name == hw::axes::vertical) v = ch.value;
        }
        EXPECT_EQ(h, c.horizontal) << c.held.size() << " keys";
        EXPECT_EQ(v, c.vertical) << c.held.size() << " keys";
    }
}

TEST_F(Mapping, AnAxisIsToldOnlyWhenItChangesAndOneOfTwoKeysLettingGoKeepsIt) {
    feed(hw::KeyChange{hw::Key::w, true});
    EXPECT_EQ(take(), std::vector{axis(hw::axes::vertical, 1)});
    feed(hw::KeyChange{hw::Key::up, true});
    feed(hw::KeyChange{hw::Key::w, false});
    EXPECT_TRUE(take().empty());  // Up still holds it
    feed(hw::KeyChange{hw::Key::up, false});
    EXPECT_EQ(take(), std::vector{axis(hw::axes::vertical, 0)});
}

TEST_F(Mapping, EscapeHoldsTheBackKeyWhileAnyOfItsHoldersHoldsIt) {
    feed(hw::KeyChange{hw::Key::escape, true});
    feed(hw::PadButtonChange{7, hw::PadButton::back, true});
    // The outer parentheses are for the preprocessor: without them the commas inside the braces
    // would split the macro's arguments.
    EXPECT_EQ(take(), (std::vector<hw::InputChange>{{Kind::key, "Escape", 1}}));
    // The pad's back button still holds the same "Escape" key, so its value stays 1 and there is
    // nothing to tell.
    feed(hw::KeyChange{hw::Key::escape, false});
    EXPECT_TRUE(take().empty());
    feed(hw::PadRemoved{7});  // unplugged while held: it lets go
    EXPECT_EQ(take(), (std::vector<hw::InputChange>{{Kind::key, "Escape", 0}}));
}

TEST(StickDeadZone, CentreIsStillAndFullTiltStaysFull) {
    struct Case {
        hw::Stick in;
        float x, y;
    } cases[] = {
        {{0.1f, 0.1f}, 0, 0},  // inside the zone
        {{0.2f, 0}, 0, 0},     // on its edge
        {{0.6f, 0}, 0.5f, 0},  // half way from the edge to full tilt
        {{1, 0}, 1, 0},
        {{0, -1}, 0, -1},
        {{1, 1}, 0.70710677f, 0.70710677f},  // a corner: no faster than full tilt
    };
    // The zone is a circle measured on the stick's length, and what lies beyond it is stretched to
    // fill 0 to 1. (0.1, 0.1) has length 0.14, under 0.2, so it gives zero; 0.6 gives (0.6 - 0.2)
    // / (1 - 0.2) = 0.5. The corner has length 1.41, which is cut to 1 with its direction kept.
    for (const Case& c : cases) {
        const hw::Stick s = hw::without_dead_zone(c.in, 0.2f);
        EXPECT_NEAR(s.x, c.x, 1e-5) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(s.y, c.y, 1e-5) << c.in.x << ", " << c.in.y;
    }
}

TEST_F(Mapping, TheLeftStickMovesUnlessAKeyDoesAndUpIsForward) {
    feed(hw::PadAxisChange{1, hw::PadAxis::left_x, 0.1f});  // resting off centre
    EXPECT_TRUE(take().empty());
    feed(hw::PadAxisChange{1, hw::PadAxis::left_x, 0});
    // The pad reports up as negative, while forward is positive on the vertical axis, so the sign
    // is turned on the way.
    feed(hw::PadAxisChange{1, hw::PadAxis::left_y, -1});
    EXPECT_EQ(take(), std::vector{axis(hw::axes::vertical, 1)});
    // The key replaces the stick and is not added to it: a sum of 1 and -1 would have told 0.
    feed(hw::KeyChange{hw::Key::s, true});
    EXPECT_EQ(take(), std::vector{axis(hw::axes::vertical, -1)});
}

TEST_F(Mapping, ADragOffTheControlsTurnsTheCameraByItsDistanceAndTheRightStickWhileHeld) {
    // At the default 0.3 degrees a pixel and the rig's 2.4 degrees a frame at full tilt, 8
    // pixels are one frame's full tilt; what a frame cannot carry goes in the frames after.
    feed(hw::PointerDown{{}, 800, 100});
    // Moves within a frame add up before anything is told: from (800, 100) to (820, 94) makes 20
    // and -6 pixels.
    feed(hw::PointerMove{{}, 804, 98});
    feed(hw::PointerMove{{}, 820, 94});  // 20 right, 6 up in one frame
    // 20 pixels are 6 degrees, more than the 2.4 a frame can turn, so yaw is held at 1. The 6
    // pixels up are 1.8 degrees, and 1.8 / 2.4 = 0.75, negative because window y grows downwards.
    EXPECT_EQ(take(),
              (std::vector{axis(hw::axes::camera_yaw, 1), axis(hw::axes::camera_pitch, -0.75f)}));
    // Yaw is still 1 and therefore not told again; only pitch, which has used up its turn, goes
    // back to 0.
    EXPECT_EQ(take(), std::vector{axis(hw::axes::camera_pitch, 0)});   // 8 more to the right
    EXPECT_EQ(take(), std::vector{axis(hw::axes::camera_yaw, 0.5f)});  // the last 4
    EXPECT_EQ(take(), std::vector{axis(hw::axes::camera_yaw, 0)});     // held still
    feed(hw::PointerUp{{}, 820, 94});
    feed(hw::PadAxisChange{3, hw::PadAxis::right_x, 1});
    EXPECT_EQ(take(), std::vector{axis(hw::axes::camera_yaw, 1)});
    EXPECT_TRUE(take().empty());  // a stick holds its tilt from frame to frame
}

TEST_F(Mapping, AButtonClicksWhenThePointerLiftsStillOverIt) {
    feed(hw::PointerDown{{}, 150, 120});
    EXPECT_EQ(mapping.held_control(), "Canvas/Menu/Play");
    feed(hw::PointerMove{{}, 160, 125});
    EXPECT_TRUE(take().empty());  // nothing yet, and no camera turn from a press on a control
    feed(hw::PointerUp{{}, 160, 125});
    EXPECT_EQ(take(), std::vector{control(Kind::click, "Canvas/Menu/Play")});
    EXPECT_EQ(mapping.held_control(), std::nullopt);

    feed(hw::PointerDown{{}, 150, 120});
    feed(hw::PointerUp{{}, 150, 400});  // slid off: the player changed their mind
    EXPECT_TRUE(take().empty());
}

TEST_F(Mapping, APressControlIsPressedOnDownAndReleasedOnUpWherever) {
    feed(hw::PointerDown{{true, 11}, 450, 450});
    EXPECT_EQ(take(), std::vector{control(Kind::press, "Canvas/HUD/Controls/Drop/Press")});
    // Nothing lies at (10, 10), so the release has to come from the path remembered at the press,
    // not from a lookup where the finger lifted.
    feed(hw::PointerUp{{true, 11}, 10, 10});
    EXPECT_EQ(take(), std::vector{control(Kind::release, "Canvas/HUD/Controls/Drop/Press")});
}

TEST_F(Mapping, WithoutMultiTouchOnlyTheFirstFingerCounts) {
    // Both passes feed the same events to the same mapping, so the first must leave nothing held
    // for the second to start clean.
    for (bool multi : {false, true}) {
        multi_touch = multi;
        feed(hw::PointerDown{{true, 1}, 450, 450});  // drop
        feed(hw::PointerDown{{true, 2}, 650, 450});  // action
        // The second finger lifts while the first is still down, so without multi-touch it is
        // ignored for its whole stay, including the lift that would have clicked.
        feed(hw::PointerUp{{true, 2}, 650, 450});
        feed(hw::PointerUp{{true, 1}, 450, 450});
        std::vector<hw::InputChange> want = {control(Kind::press, hud::drop)};
        if (multi) want.push_back(control(Kind::click, hud::action));
        EXPECT_EQ(take(), want) << (multi ? "multi-touch" : "one finger");
        // Pressed and let go within one frame: the release waits for the next.
        EXPECT_EQ(take(), std::vector{control(Kind::release, hud::drop)});
    }
    multi_touch = false;  // the first finger lifted: the next one is the first again
    // Finger 2 was ignored in the first pass of the loop and works now: what counts is that no
    // other finger is down, not which id it has.
    feed(hw::PointerDown{{true, 2}, 450, 450});
    EXPECT_EQ(take(), std::vector{control(Kind::press, hud::drop)});
}

TEST_F(Mapping, GamepadButtonsWorkTheHudsControlsAsATapDoes) {
    feed(hw::PadButtonChange{0, hw::PadButton::east, true});
    EXPECT_EQ(mapping.held_control(), hud::drop);
    // Action is a click control, so pressing south tells nothing yet; the click comes when the
    // button is let go. Only the press of drop is in the next list.
    feed(hw::PadButtonChange{0, hw::PadButton::south, true});
    EXPECT_EQ(take(), std::vector{control(Kind::press, hud::drop)});
    feed(hw::PadButtonChange{0, hw::PadButton::south, false});
    feed(hw::PadButtonChange{0, hw::PadButton::east, false});
    EXPECT_EQ(take(),
              (std::vector{control(Kind::click, hud::action), control(Kind::release, hud::drop)}));
    // Jump is not in this interface: its button does nothing, down or up.
    feed(hw::PadButtonChange{0, hw::PadButton::north, true});
    feed(hw::PadButtonChange{0, hw::PadButton::north, false});
    EXPECT_TRUE(take().empty());
}

// The window knows no interface of its own: the buttons work only what it was given, so another
// game's controls (or none) come from its settings, not from the window.
TEST_F(Mapping, GamepadButtonsWorkOnlyTheControlsTheyWereGiven) {
    hw::MappingSettings menu_only;
    menu_only.pad_controls = {{hw::PadButton::south, "Canvas/Menu/Play"}};
    hw::InputMapping given{menu_only};
    hw::InputMapping without;
    // Both mappings get a full press and release of both buttons. South is tied to Play in `given`
    // alone and east is tied in neither, so one click in total is expected.
    for (hw::PadButton b : {hw::PadButton::south, hw::PadButton::east}) {
        for (hw::InputMapping* m : {&given, &without}) {
            m->handle(hw::PadButtonChange{0, b, true}, controls, false);
            m->handle(hw::PadButtonChange{0, b, false}, controls, false);
        }
    }
    EXPECT_EQ(given.take_changes(), std::vector{control(Kind::click, "Canvas/Menu/Play")});
    EXPECT_TRUE(without.take_changes().empty());
}

TEST_F(Mapping, AnUnpluggedPadOrALostFocusLetsGoWithoutClicking) {
    feed(hw::PadButtonChange{4, hw::PadButton::east, true});
    feed(hw::PadButtonChange{4, hw::PadButton::south, true});
    feed(hw::PadAxisChange{4, hw::PadAxis::left_x, 1});
    // Takes away the press and the tilt, so that the next list holds only what unplugging the pad
    // causes. South was down on a click control at that point, and no click may come from it.
    take();
    feed(hw::PadRemoved{4});
    EXPECT_EQ(take(),
              (std::vector{control(Kind::release, hud::drop), axis(hw::axes::horizontal, 0)}));
    feed(hw::PointerDown{{}, 150, 120});
    // Multi-touch is off here, yet this finger still presses drop while the default pointer holds
    // Play: that pointer does not use up the place of the first finger.
    feed(hw::PointerDown{{true, 3}, 450, 450});
    feed(hw::KeyChange{hw::Key::a, true});
    take();
    feed(hw::FocusLost{});
    feed(hw::PointerUp{{}, 150, 120});  // no longer held: no click
    EXPECT_EQ(take(),
              (std::vector{control(Kind::release, hud::drop), axis(hw::axes::horizontal, 0)}));
}

// ---- the on-screen joystick ----

/// The HUD with its joystick: a ring of radius 100 centred on (200, 600), framed by its square.
class Joystick : public Mapping {
protected:
    static constexpr float cx = 200, cy = 600, radius = 100;
    static constexpr std::string_view ring = "Canvas/HUD/Controls/JoyStick";
    Joystick() {
        // The base constructor has already placed the other controls, and the ring's square, x 100
        // to 300 and y 500 to 700, overlaps none of them. The StickRing is what makes this control
        // a joystick instead of a button.
        controls.placed.push_back(
            {{std::string(ring), false, hw::StickRing{cx, cy, radius}}, 100, 500, 200, 200});
        multi_touch = true;
    }
    /// The move axes told by the next take_changes (those not told keep their last value).
    std::pair<float, float> take_move() {
        for (const auto& c : take()) {
            if (c.name == hw::axes::horizontal) move.first = c.value;
            if (c.name == hw::axes::vertical) move.second = c.value;
        }
        return move;
    }
    std::pair<float, float> move{0, 0};
};

TEST_F(Joystick, ADragFromTheRingWalksByItsOffsetPastTheDeadZoneWithTheKnobInTheRing) {
    struct Case {
        const char* what;
        float down_x, down_y, to_x, to_y;
        float horizontal, vertical;
        float knob_x, knob_y;
    } cases[] = {
        {"straight up: forward", cx, cy, cx, cy - 100, 0, 1, 0, -100},
        {"half way right", cx, cy, cx + 60, cy, 0.5f, 0, 60, 0},
        {"down a little: inside the dead zone", cx, cy, cx, cy + 15, 0, 0, 0, 15},
        {"far past the rim: full tilt, knob on the rim", cx, cy, cx + 300, cy, 1, 0, 100, 0},
        {"pressed off centre, not moved", cx - 60, cy, cx - 60, cy, -0.5f, 0, -60, 0},
        {"diagonal past the rim", cx, cy, cx + 200, cy - 200, 0.70710677f, 0.70710677f, 70.710678f,
         -70.710678f},
    };
    // The tilt is the pointer's offset from the ring's centre, not from where it went down,
    // divided by the radius and passed through the dead zone: 60 / 100 gives (0.6 - 0.2) / 0.8 =
    // 0.5. The knob skips the dead zone and keeps window pixels with y down, so 15 pixels move it
    // without walking. Past the rim the length is cut to 100, so (200, -200) becomes (70.7,
    // -70.7).
    for (const Case& c : cases) {
        hw::InputMapping m;
        m.handle(hw::PointerDown{{true, 5}, c.down_x, c.down_y}, controls, true);
        m.handle(hw::PointerMove{{true, 5}, c.to_x, c.to_y}, controls, true);
        float h = 0, v = 0;
        for (const auto& ch : m.take_changes()) {
            EXPECT_NE(ch.name, hw::axes::camera_yaw) << c.what << ": the stick is no camera pad";
            if (ch.name == hw::axes::horizontal) h = ch.value;
            if (ch.name == hw::axes::vertical) v = ch.value;
        }
        EXPECT_NEAR(h, c.horizontal, 1e-5) << c.what;
        EXPECT_NEAR(v, c.vertical, 1e-5) << c.what;
        const auto knob = m.held_stick();
        // ASSERT leaves the test here when no stick is held, before the empty optional would be
        // dereferenced below.
        ASSERT_TRUE(knob) << c.what;
        EXPECT_EQ(knob->path, ring);
        EXPECT_NEAR(knob->x, c.knob_x, 1e-3) << c.what;
        EXPECT_NEAR(knob->y, c.knob_y, 1e-3) << c.what;
        EXPECT_EQ(m.held_control(), std::nullopt) << c.what << ": nothing drawn pressed";
    }
}

TEST_F(Joystick, TheStickHoldsItsTiltUntilLetGoAndThenTheKnobIsBackAtTheCentre) {
    feed(hw::PointerDown{{}, cx, cy});
    feed(hw::PointerMove{{}, cx, cy - 100});
    EXPECT_EQ(take_move(), std::make_pair(0.0f, 1.0f));
    EXPECT_TRUE(take().empty());  // held still: it keeps walking
    feed(hw::PointerMove{{}, cx + 100, cy});
    EXPECT_EQ(take_move(), std::make_pair(1.0f, 0.0f));
    feed(hw::PointerUp{{}, cx + 100, cy});
    EXPECT_EQ(take_move(), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(mapping.held_stick(), std::nullopt);
}

TEST_F(Joystick, KeysWinOverTheStickAndTheStickOverAPad) {
    feed(hw::PadAxisChange{0, hw::PadAxis::left_x, -1});
    feed(hw::PointerDown{{}, cx, cy});
    // The joystick takes over both axes, even the one it leaves at 0: the pad's -1 across is not
    // mixed in, and the expected move is (0, -1).
    feed(hw::PointerMove{{}, cx, cy + 100});
    EXPECT_EQ(take_move(), std::make_pair(0.0f, -1.0f));
    feed(hw::KeyChange{hw::Key::w, true});
    // Taking a frame while W is down matters: pressed and let go between two takes, the key would
    // still show for a frame and hide the pad in the last check.
    EXPECT_EQ(take_move(), std::make_pair(0.0f, 1.0f));
    feed(hw::KeyChange{hw::Key::w, false});
    // No new pad event follows. The pad's tilt from the start was remembered all along and applies
    // once the key and the joystick are let go.
    feed(hw::PointerUp{{}, cx, cy + 100});
    EXPECT_EQ(take_move(), std::make_pair(-1.0f, 0.0f));  // the pad again
}

TEST_F(Joystick, OneFingerWalksWhileAnotherTurnsTheCameraAndAThirdOnTheRingDoesNothing) {
    feed(hw::PointerDown{{true, 1}, cx, cy});
    feed(hw::PointerDown{{true, 2}, 900, 300});  // the camera pad
    feed(hw::PointerDown{{true, 3}, cx + 50, cy});
    feed(hw::PointerMove{{true, 1}, cx, cy - 100});
    feed(hw::PointerMove{{true, 2}, 908, 300});
    feed(hw::PointerMove{{true, 3}, cx - 100, cy + 100});
    // 8 pixels at 0.3 degrees are 2.4 degrees, exactly one frame's full turn, so nothing is left
    // over to blur the next check. The third finger's drag appears in neither axis.
    EXPECT_EQ(take(), (std::vector{axis(hw::axes::vertical, 1), axis(hw::axes::camera_yaw, 1)}));
    feed(hw::PointerUp{{true, 1}, cx, cy - 100});
    feed(hw::PointerMove{{true, 3}, cx + 100, cy});  // still does nothing: it came second
    // From 908 back to 904 is -4 pixels: -1.2 of 2.4 degrees, hence -0.5.
    feed(hw::PointerMove{{true, 2}, 904, 300});
    EXPECT_EQ(take(),
              (std::vector{axis(hw::axes::vertical, 0), axis(hw::axes::camera_yaw, -0.5f)}));
}

TEST_F(Joystick, WithoutMultiTouchASecondFingerNeitherWalksNorTurns) {
    multi_touch = false;
    feed(hw::PointerDown{{true, 1}, 900, 300});
    // This point is on the ring's top edge and would walk forward at full tilt if the finger
    // counted. The first finger, resting on open space, already holds the only place.
    feed(hw::PointerDown{{true, 2}, cx, cy - 100});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(mapping.held_stick(), std::nullopt);
}

// ---- presses shorter than a frame ----

TEST_F(Joystick, WhatIsPressedAndLetGoWithinOneFrameIsSeenForOneFrame) {
    const std::string drop(hud::drop);
    // `first` and `second` are what two successive frames tell. A press must show in the first
    // even if it has already ended, and its end waits for the second.
    struct Case {
        const char* what;
        std::vector<hw::DeviceEvent> events;
        std::vector<hw::InputChange> first, second;
    } cases[] = {
        {"a tapped key walks for a frame",
         {hw::KeyChange{hw::Key::w, true}, hw::KeyChange{hw::Key::w, false}},
         {axis(hw::axes::vertical, 1)},
         {axis(hw::axes::vertical, 0)}},
        {"a tapped back key is held for a frame",
         {hw::KeyChange{hw::Key::escape, true}, hw::KeyChange{hw::Key::escape, false}},
         {{Kind::key, "Escape", 1}},
         {{Kind::key, "Escape", 0}}},
        {"the pad's back button too",
         {hw::PadButtonChange{2, hw::PadButton::start, true},
          hw::PadButtonChange{2, hw::PadButton::start, false}},
         {{Kind::key, "Escape", 1}},
         {{Kind::key, "Escape", 0}}},
        {"tapped twice in a frame: one press, let go once",
         {hw::KeyChange{hw::Key::escape, true}, hw::KeyChange{hw::Key::escape, false},
          hw::KeyChange{hw::Key::escape, true}, hw::KeyChange{hw::Key::escape, false}},
         {{Kind::key, "Escape", 1}},
         {{Kind::key, "Escape", 0}}},
        {"tapped and held again: held on",
         {hw::KeyChange{hw::Key::escape, true}, hw::KeyChange{hw::Key::escape, false},
          hw::KeyChange{hw::Key::escape, true}},
         {{Kind::key, "Escape", 1}},
         {}},
        {"a tapped press control",
         {hw::PointerDown{{}, 450, 450}, hw::PointerUp{{}, 450, 450}},
         {control(Kind::press, drop)},
         {control(Kind::release, drop)}},
        {"a click inside a frame is a click",
         {hw::PointerDown{{}, 650, 450}, hw::PointerUp{{}, 650, 450}},
         {control(Kind::click, hud::action)},
         {}},
        {"a flick of the joystick walks for a frame",
         {hw::PointerDown{{}, cx, cy}, hw::PointerMove{{}, cx, cy - 100},
          hw::PointerUp{{}, cx, cy - 100}},
         {axis(hw::axes::vertical, 1)},
         {axis(hw::axes::vertical, 0)}},
    };
    for (const Case& c : cases) {
        hw::InputMapping m;
        for (const hw::DeviceEvent& e : c.events)
            m.handle(e, controls, true);
        EXPECT_EQ(m.take_changes(), c.first) << c.what;
        EXPECT_EQ(m.take_changes(), c.second) << c.what;
        // A third frame must be silent, which shows that the delayed release is told once and not
        // repeated.
        EXPECT_TRUE(m.take_changes().empty()) << c.what;
    }
}

TEST_F(Mapping, TheGameSeesATappedBackKeyGoDownInOneFrameAndUpInTheNext) {
    // The changes applied to the game's input between frames, as the play loop applies them.
    host::Input input;
    // The order is that of a frame: apply the changes, let the game look, then end the frame.
    // key_down and key_up report the frame of the change only, so they have to be read before
    // end_frame clears them.
    auto frame = [&] {
        for (const hw::InputChange& c : take())
            if (c.kind == Kind::key) input.set_key(c.name, c.value != 0);
        const std::pair seen{input.key_down("Escape"), input.key_up("Escape")};
        input.end_frame();
        return seen;
    };
    feed(hw::KeyChange{hw::Key::escape, true});
    feed(hw::KeyChange{hw::Key::escape, false});
    EXPECT_EQ(frame(), std::make_pair(true, false));
    EXPECT_EQ(frame(), std::make_pair(false, true));
    EXPECT_EQ(frame(), std::make_pair(false, false));
    feed(hw::KeyChange{hw::Key::escape, true});  // held over several frames: one press
    EXPECT_EQ(frame(), std::make_pair(true, false));
    EXPECT_EQ(frame(), std::make_pair(false, false));
}

}  // namespace

/// The camera's turn in degrees that the axes sent by the mapping make over its frames; `held`
/// is each axis as last told, kept from call to call as the game keeps it.
struct Turn {
    double yaw = 0, pitch = 0;
};
using HeldAxes = std::map<std::string, float>;
Turn turn_of(hw::InputMapping& m, int frames, HeldAxes& held) {
    Turn t;
    for (int i = 0; i < frames; ++i) {
        // Unchanged axes are not told, so the turn is summed from `held` and not from the changes:
        // an axis told once as 1 adds 2.4 degrees in each following frame at the default rate. An
        // axis never told reads as 0, because the map creates it so.
        for (const hw::InputChange& c : m.take_changes())
            if (c.kind == Kind::axis) held[c.name] = c.value;
        t.yaw += held[std::string(hw::axes::camera_yaw)] * m.settings().camera_degrees_per_frame;
        t.pitch +=
            held[std::string(hw::axes::camera_pitch)] * m.settings().camera_degrees_per_frame;
    }
    return t;
}

TEST_F(Mapping, ADragTurnsTheCameraByItsDistanceHoweverManyFramesItTakes) {
    struct Case {
        const char* what;
        int frames_dragged;
        double degrees_per_frame;  // the rig's turn at full tilt
    };
    for (const Case c : {Case{"in one frame", 1, 2.4}, Case{"over ten frames", 10, 2.4},
                         Case{"in one frame, a slower rig", 1, 0.5},
                         Case{"over ten frames, a faster rig", 10, 7.2}}) {
        hw::MappingSettings settings;
        settings.drag_degrees_per_pixel = 0.25;
        hw::InputMapping m(settings);
        // turn_of reads the rate back from the mapping's settings, so the change made here reaches
        // both the axis values and the degrees counted from them.
        m.set_camera_degrees_per_frame(c.degrees_per_frame);
        m.handle(hw::PointerDown{{}, 800, 100}, controls, false);
        Turn t;
        HeldAxes held;
        for (int i = 0; i < c.frames_dragged; ++i) {
            // The path is the same in every case, 60 pixels right and 20 down, cut into equal
            // steps: ten frames move 6 and 2 pixels each.
            const float x = 800 + 60.0f * static_cast<float>(i + 1) / c.frames_dragged;
            const float y = 100 + 20.0f * static_cast<float>(i + 1) / c.frames_dragged;
            m.handle(hw::PointerMove{{}, x, y}, controls, false);
            const Turn f = turn_of(m, 1, held);
            t.yaw += f.yaw;
            t.pitch += f.pitch;
        }
        // 60 pixels are 15 degrees. The slower rig turns 0.5 a frame and needs 30 frames for that,
        // so 200 leave ample room. `held` is passed on because an axis still turning would not be
        // told again.
        const Turn rest = turn_of(m, 200, held);  // what the frames could not carry at once
        EXPECT_NEAR(t.yaw + rest.yaw, 60 * 0.25, 1e-4) << c.what;
        EXPECT_NEAR(t.pitch + rest.pitch, 20 * 0.25, 1e-4) << c.what;
    }
}

TEST_F(Mapping, TheVerticalAxisCanBeInvertedAndAWildJumpTurnsAtMostOnce) {
    hw::MappingSettings settings;
    settings.invert_vertical = true;
    hw::InputMapping m(settings);
    m.handle(hw::PointerDown{{}, 800, 100}, controls, false);
    // 4 pixels are 1.2 degrees, half of what a frame can turn; the inversion makes it negative.
    // The right stick below is inverted in the same way.
    m.handle(hw::PointerMove{{}, 800, 104}, controls, false);  // down looks up
    EXPECT_EQ(m.take_changes(), std::vector{axis(hw::axes::camera_pitch, -0.5f)});
    m.handle(hw::PadAxisChange{0, hw::PadAxis::right_y, 1}, controls, false);
    EXPECT_EQ(m.take_changes(), std::vector{axis(hw::axes::camera_pitch, -1)});

    hw::InputMapping jumpy;
    HeldAxes held;
    jumpy.handle(hw::PointerDown{{}, 0, 0}, controls, false);
    // The jump would be 300 million degrees. The waiting turn is capped at 360, which takes 150
    // frames at 2.4, so 1000 frames see all of it.
    jumpy.handle(hw::PointerMove{{}, 1e9f, 0}, controls, false);
    EXPECT_NEAR(turn_of(jumpy, 1000, held).yaw, 360, 1e-3);
    // Letting go of everything drops a turn still waiting.
    jumpy.handle(hw::PointerMove{{}, 2e9f, 0}, controls, false);
    jumpy.release_all();
    EXPECT_NEAR(turn_of(jumpy, 10, held).yaw, 0, 1e-9);
}
