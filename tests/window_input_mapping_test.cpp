// From the devices to the game's input, without a window: keys and sticks to the move axes, drags
// and the right stick to the camera, pointers and gamepad buttons working the controls as a thumb.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/play_controls.hpp"
#include "host/window/input_mapping.hpp"

namespace host::window {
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
    struct Placed {
        hw::Control control;
        float x, y, w, h;
    };
    std::vector<Placed> placed;

    std::optional<hw::Control> at(float x, float y) override {
        for (const Placed& p : placed)
            if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) return p.control;
        return std::nullopt;
    }
    std::optional<hw::Control> named(std::string_view path) override {
        for (const Placed& p : placed)
            if (p.control.path == path) return p.control;
        return std::nullopt;
    }
};

hw::InputChange axis(std::string_view name, float v) {
    return {Kind::axis, std::string(name), v};
}
hw::InputChange control(Kind k, std::string_view path) {
    return {k, std::string(path), 0};
}

class Mapping : public ::testing::Test {
protected:
    Mapping() {
        controls.placed = {
            {{"Canvas/Menu/Play", false}, 100, 100, 200, 50},
            {{"Canvas/HUD/Controls/Drop/Press", true}, 400, 400, 100, 100},
            {{std::string(hud::action), false}, 600, 400, 100, 100},
        };
    }
    void feed(const hw::DeviceEvent& e) { mapping.handle(e, controls, multi_touch); }
    std::vector<hw::InputChange> take() { return mapping.take_changes(); }

    FakeControls controls;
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
    for (const Case& c : cases) {
        hw::InputMapping m;
        for (hw::Key k : c.held)
            m.handle(hw::KeyChange{k, true}, controls, false);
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
    EXPECT_EQ(take(), (std::vector<hw::InputChange>{{Kind::key, "Escape", 1}}));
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
    feed(hw::PadAxisChange{1, hw::PadAxis::left_y, -1});
    EXPECT_EQ(take(), std::vector{axis(hw::axes::vertical, 1)});
    feed(hw::KeyChange{hw::Key::s, true});
    EXPECT_EQ(take(), std::vector{axis(hw::axes::vertical, -1)});
}

TEST_F(Mapping, ADragOffTheControlsTurnsTheCameraForAFrameAndTheRightStickWhileHeld) {
    feed(hw::PointerDown{{}, 800, 100});
    feed(hw::PointerMove{{}, 804, 98});
    feed(hw::PointerMove{{}, 820, 94});  // 20 right, 6 up in one frame: full tilt right
    EXPECT_EQ(take(),
              (std::vector{axis(hw::axes::camera_yaw, 1), axis(hw::axes::camera_pitch, -0.75f)}));
    EXPECT_EQ(take(), (std::vector{axis(hw::axes::camera_yaw, 0),
                                   axis(hw::axes::camera_pitch, 0)}));  // held still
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
    feed(hw::PointerUp{{true, 11}, 10, 10});
    EXPECT_EQ(take(), std::vector{control(Kind::release, "Canvas/HUD/Controls/Drop/Press")});
}

TEST_F(Mapping, WithoutMultiTouchOnlyTheFirstFingerCounts) {
    for (bool multi : {false, true}) {
        multi_touch = multi;
        feed(hw::PointerDown{{true, 1}, 450, 450});  // drop
        feed(hw::PointerDown{{true, 2}, 650, 450});  // action
        feed(hw::PointerUp{{true, 2}, 650, 450});
        feed(hw::PointerUp{{true, 1}, 450, 450});
        std::vector<hw::InputChange> want = {control(Kind::press, hud::drop)};
        if (multi) want.push_back(control(Kind::click, hud::action));
        want.push_back(control(Kind::release, hud::drop));
        EXPECT_EQ(take(), want) << (multi ? "multi-touch" : "one finger");
    }
    multi_touch = false;  // the first finger lifted: the next one is the first again
    feed(hw::PointerDown{{true, 2}, 450, 450});
    EXPECT_EQ(take(), std::vector{control(Kind::press, hud::drop)});
}

TEST_F(Mapping, GamepadButtonsWorkTheHudsControlsAsATapDoes) {
    feed(hw::PadButtonChange{0, hw::PadButton::east, true});
    EXPECT_EQ(mapping.held_control(), hud::drop);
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
    take();
    feed(hw::PadRemoved{4});
    EXPECT_EQ(take(),
              (std::vector{control(Kind::release, hud::drop), axis(hw::axes::horizontal, 0)}));
    feed(hw::PointerDown{{}, 150, 120});
    feed(hw::PointerDown{{true, 3}, 450, 450});
    feed(hw::KeyChange{hw::Key::a, true});
    take();
    feed(hw::FocusLost{});
    feed(hw::PointerUp{{}, 150, 120});  // no longer held: no click
    EXPECT_EQ(take(),
              (std::vector{control(Kind::release, hud::drop), axis(hw::axes::horizontal, 0)}));
}

}  // namespace
