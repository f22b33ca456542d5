// The action buttons of the gameplay screen: the throw button locking the drop button's press
// control, emptying a hand unlocking it (also at every level start), the first day's hands and
// pulses, the first-run hint chain through the settings store and the joystick's axes, and the one
// live handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "chores/InteractionButtonHandler.hpp"
#include "host/packages/collect_control.hpp"
#include "host/packages/collect_signals.hpp"
#include "host/packages/joystick_press.hpp"
#include "tests/chore_world.hpp"

namespace {

using host::Object;
using host::Vec3;
using H = InteractionButtonHandler;

constexpr Vec3 kRest{1.25f, 1.25f, 1.25f};
constexpr Vec3 kMidPulse{1.4f, 1.4f, 1.4f};  // where an attention animation may leave a button

class ActionButtons : public chore_test::ChoreWorld {
protected:
    /// A controller that shows no screen: it only stands as Instance.
    GameManager& bare_controller() {
        GameManager& gm = controller([](GameManager& g) { g.screens.IsGamePlay = false; });
        rt.step(0.02);
        return gm;
    }

    /// The buttons and hands of the gameplay screen: every hand hidden, the throw button hidden,
    /// each button but the special action one pulsing with an animator of its own (the animator
    /// off until a hint starts it), the drop button's first child its press control.
    void screen() {
        Object& bar = rt.create_object("Buttons", canvas);
        auto hand = [&](const char* n) {
            Object& o = rt.create_object(n, &bar);
            o.set_active(false);
            return &o;
        };
        for (const char* n : {"Hand_Okay", "Hand_Jump", "Hand_Throw", "Hand_Drop", "Hand_Action",
                              "Hand_DragCamera", "Hand_Joystick"})
            hands.push_back(hand(n));
        auto button = [&](const char* n, bool pulses) {
            Object& o = rt.create_object(n, &bar);
            o.add_component<host::Button>();
            if (pulses) o.add_component<host::Animator>().set_enabled(false);
            o.transform().set_local_scale(kMidPulse);
            return &o;
        };
        special = button("Special", false);
        special_text = &rt.create_object("Label", special).add_component<host::Text>();
        action = button("Action", true);
        throw_button = button("Throw", true);
        throw_button->set_active(false);
        drop = button("Drop", true);
        drop_press = &rt.create_object("Press", drop).add_component<host::JoystickPress>();
        jump = button("Jump", true);
    }

    /// The handler wired to the screen (made first), its creation run.
    H& handler(const std::string& name = "ButtonHandler") {
        if (!special) screen();
        Object& o = rt.create_object(name, canvas);
        o.set_active(false);
        auto& h = o.add_component<H>();
        h.SpecialActionButton_Text = special_text;
        h.Hand_Okay = hands[0];
        h.Hand_Jump = hands[1];
        h.Hand_Throw = hands[2];
        h.Hand_Drop = hands[3];
        h.Hand_Action = hands[4];
        h.Hand_DragCamera = hands[5];
        h.Hand_Joystick = hands[6];
        h.SpecialActionButton = special;
        h.ActionButton = action;
        h.ThrowButton = throw_button;
        h.DropButton = drop;
        h.JumpButton = jump;
        o.set_active(true);
        return h;
    }

    /// A thumb on the drop button: whether its press control took it (then lifted again).
    bool drop_pressed() {
        const bool took = drop_press->press();
        const bool pressed = drop_press->pressed;
        drop_press->release();
        return took && pressed;
    }

    void store(std::string_view key, int v) { rt.store().set_int(key, v); }

public:
    // The screen; public so that tables of cases can name its members.
    std::vector<Object*> hands;
    Object *special = nullptr, *action = nullptr, *throw_button = nullptr, *drop = nullptr,
           *jump = nullptr;
    host::Text* special_text = nullptr;
    host::JoystickPress* drop_press = nullptr;
};

// ---- the buttons ----

TEST_F(ActionButtons, TheSpecialActionButtonShowsWithTheCallersLabel) {
    bare_controller();
    H& h = handler();
    special->set_active(false);
    h.EnableSpecialActionButton("Open the fridge");
    EXPECT_TRUE(shown(special));
    EXPECT_EQ(special_text->text, "Open the fridge");
    h.DisableSpecialActionButton();
    EXPECT_FALSE(shown(special));
    EXPECT_EQ(special_text->text, "Open the fridge");
}

// While the throw button is shown a press on the drop button does nothing; hiding it, or letting
// go of what the hand holds (on a player made after the handler), makes the drop button work.
TEST_F(ActionButtons, TheThrowButtonLocksTheDropButtonUntilItHidesOrTheHandEmpties) {
    bare_controller();
    H& h = handler();
    EXPECT_TRUE(drop_pressed());

    h.EnableThrowButton();
    EXPECT_TRUE(shown(throw_button));
    EXPECT_FALSE(drop_press->enabled());
    EXPECT_FALSE(drop_pressed());
    h.DisableThrowButton();
    EXPECT_FALSE(shown(throw_button));
    EXPECT_TRUE(drop_pressed());

    Object& player = rt.create_object("Player");
    auto& collect = player.add_component<host::CollectControl>();
    Object& cup = rt.create_object("Cup");
    cup.set_tag("Weapon");
    collect.PickUp();
    ASSERT_EQ(collect.right_hand_item.get(), &cup);
    h.EnableThrowButton();
    // The four that change nothing leave the lock alone.
    h.EnableDropButton();
    h.DisableDropButton();
    h.EnableActionButton();
    h.DisableActionButton();
    EXPECT_FALSE(drop_pressed());
    collect.RemoveRightWeapon();
    EXPECT_FALSE(shown(throw_button));
    EXPECT_TRUE(drop_pressed());
}

// The game manager empties both hands as each chore starts, so every level starts with the throw
// button hidden and the drop button working.
TEST_F(ActionButtons, EveryLevelStartsWithTheThrowButtonHidden) {
    H& h = handler();
    auto& collect = rt.create_object("Player").add_component<host::CollectControl>();
    controller([&](GameManager& gm) { gm.playWorld.PlayerCollectControl = &collect; });
    h.EnableThrowButton();
    ASSERT_FALSE(drop_press->enabled());
    rt.step(0.02);  // the day's first chore starts
    EXPECT_FALSE(shown(throw_button));
    EXPECT_TRUE(drop_pressed());
}

// A drop button without children, or whose first child has no press control, is shown and hidden
// as asked; fields left empty are skipped.
TEST_F(ActionButtons, MissingPartsAreSkipped) {
    bare_controller();
    Object& o = rt.create_object("Empty");
    auto& bare = o.add_component<H>();
    bare.EnableSpecialActionButton("x");
    bare.DisableSpecialActionButton();
    bare.EnableThrowButton();
    bare.DisableThrowButton();
    for (void (H::*op)() : {&H::EnableActionButton_Tutorial, &H::DisableActionButton_Tutorial,
                            &H::EnableThrowButton_Tutorial, &H::DisableThrowButton_Tutorial,
                            &H::EnableDropButton_Tutorial, &H::DisableDropButton_Tutorial,
                            &H::EnableJumpButton_Tutorial, &H::DisableJumpButton_Tutorial,
                            &H::Once_OkayObjective, &H::Once_Touchpad, &H::Once_Joystick})
        (bare.*op)();
    bare.on_tick();
    EXPECT_EQ(errors(), 0);

    H& h = handler("Second");  // not Instance: its object goes at the end of the frame
    h.DropButton = &rt.create_object("BareDrop", canvas);
    h.EnableThrowButton();
    EXPECT_TRUE(shown(throw_button));
    rt.create_object("Label", h.DropButton.get());
    h.DisableThrowButton();
    EXPECT_FALSE(shown(throw_button));
    EXPECT_TRUE(drop_press->enabled());
}

// ---- first-day hints ----

struct Hint {
    const char* name;
    void (H::*enable)();
    void (H::*disable)();
    std::size_t hand;  // index into hands
    Object* ActionButtons::*button;
};

void PrintTo(const Hint& h, std::ostream* os) {
    *os << h.name;
}

class FirstDayHints : public ActionButtons,
                      public ::testing::WithParamInterface<std::tuple<Hint, int>> {};

// On day 0 a hint shows its hand and starts the button's pulse, and stopping it hides the hand,
// stops the pulse and leaves the button at its rest scale wherever the pulse left it; on any
// later day both do nothing.
TEST_P(FirstDayHints, PointAtTheButtonOnTheFirstDayOnly) {
    const auto& [hint, day] = GetParam();
    store(Keys::curr_Day_No, day);
    bare_controller();
    H& h = handler();
    Object* button = this->*hint.button;
    host::Animator* pulse = button->get_component<host::Animator>();
    Object* hand = hands[hint.hand];
    const bool first = day <= 0;

    (h.*hint.enable)();
    EXPECT_EQ(shown(hand), first);
    EXPECT_EQ(pulse->enabled(), first);
    EXPECT_EQ(button->transform().local_scale(), kMidPulse);

    hand->set_active(true);
    pulse->set_enabled(true);
    (h.*hint.disable)();
    EXPECT_EQ(shown(hand), !first);
    EXPECT_EQ(pulse->enabled(), !first);
    EXPECT_EQ(button->transform().local_scale(), first ? kRest : kMidPulse);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstDayHints,
    ::testing::Combine(
        ::testing::Values(Hint{"Action", &H::EnableActionButton_Tutorial,
                               &H::DisableActionButton_Tutorial, 4, &ActionButtons::action},
                          Hint{"Throw", &H::EnableThrowButton_Tutorial,
                               &H::DisableThrowButton_Tutorial, 2, &ActionButtons::throw_button},
                          Hint{"Drop", &H::EnableDropButton_Tutorial,
                               &H::DisableDropButton_Tutorial, 3, &ActionButtons::drop},
                          Hint{"Jump", &H::EnableJumpButton_Tutorial,
                               &H::DisableJumpButton_Tutorial, 1, &ActionButtons::jump}),
        ::testing::Values(0, 1, 7)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_day" +
               std::to_string(std::get<1>(info.param));
    });

// Animators are found on the buttons at creation; a button without one leaves its field alone.
TEST_F(ActionButtons, TheButtonsAnimatorsAreFoundOnCreation) {
    bare_controller();
    H& h = handler();
    EXPECT_EQ(h.Animator_ActionButton.get(), action->get_component<host::Animator>());
    EXPECT_EQ(h.Animator_ThrowButton.get(), throw_button->get_component<host::Animator>());
    EXPECT_EQ(h.Animator_DropButton.get(), drop->get_component<host::Animator>());
    EXPECT_EQ(h.Animator_JumpButton.get(), jump->get_component<host::Animator>());
    EXPECT_EQ(h.Animator_SpecialActionButton.get(), nullptr);
}

// ---- the first-run hint chain ----

// The OK button's hand shows at creation until its step is done.
TEST_F(ActionButtons, TheOkayHandShowsUntilItsStepIsDone) {
    bare_controller();
    screen();
    for (int stored : {-1, 0, 1, 2}) {
        store(Keys::Once_Hand_Okay, stored);
        hands[0]->set_active(stored > 0);
        H& h = handler("Handler" + std::to_string(stored));
        EXPECT_EQ(shown(hands[0]), stored <= 0) << stored;
        rt.destroy(h.object());
        rt.step(0.02);
    }
}

struct Okay {
    int touchpad, joystick;
    bool drag, stick;  // the camera pad's and the joystick's hands afterwards
};

// Once_OkayObjective hides the OK hand and shows the camera pad's until that step is done; with
// the camera pad already done (a game left halfway), the chain goes on at the joystick.
TEST_F(ActionButtons, TheOkayStepHandsOnToTheFirstStepNotDone) {
    bare_controller();
    H& h = handler();
    for (const Okay& c : {Okay{0, 0, true, false}, Okay{1, 0, false, true},
                          Okay{1, 1, false, false}, Okay{0, 1, true, false}}) {
        store(Keys::Once_Touchpad, c.touchpad);
        store(Keys::Once_Joystick, c.joystick);
        hands[0]->set_active(true);
        hands[6]->set_active(false);
        h.Once_OkayObjective();
        EXPECT_EQ(rt.store().get_int(Keys::Once_Hand_Okay), 1);
        EXPECT_FALSE(shown(hands[0]));
        EXPECT_EQ(shown(hands[5]), c.drag) << c.touchpad << c.joystick;
        EXPECT_EQ(shown(hands[6]), c.stick) << c.touchpad << c.joystick;
    }
}

// Dragging the camera pad while its hand shows runs its step one second later; then moving the
// joystick while its hand shows runs the last. Moving on while the step is pending asks nothing
// more.
TEST_F(ActionButtons, TheAxesRunTheStepsOneSecondAfterTheFirstMove) {
    bare_controller();
    H& h = handler();
    h.Once_OkayObjective();
    ASSERT_TRUE(shown(hands[5]));

    rt.input().set_axis("Vertical_Camera", -0.3f);
    seconds(0.5);
    rt.input().set_axis("Vertical_Camera", 0);
    EXPECT_TRUE(h.is_invoking(&H::Once_Touchpad));
    EXPECT_FALSE(rt.store().has(Keys::Once_Touchpad));
    seconds(0.6);
    EXPECT_EQ(rt.store().get_int(Keys::Once_Touchpad), 1);
    EXPECT_FALSE(shown(hands[5]));
    EXPECT_TRUE(shown(hands[6]));

    rt.input().set_axis("Horizontal", 1);
    seconds(0.2);
    rt.input().set_axis("Horizontal", 0);
    seconds(1.2);
    EXPECT_EQ(rt.store().get_int(Keys::Once_Joystick), 1);
    EXPECT_FALSE(shown(hands[5]));
    EXPECT_FALSE(shown(hands[6]));
    EXPECT_FALSE(h.is_invoking(&H::Once_Touchpad));
    EXPECT_FALSE(h.is_invoking(&H::Once_Joystick));
}

// A hidden hand ignores its axes: nothing is asked for.
TEST_F(ActionButtons, MovingWhileTheHandIsHiddenSchedulesNothing) {
    bare_controller();
    H& h = handler();
    rt.input().set_axis("Horizontal", 1);
    rt.input().set_axis("Vertical", -1);
    rt.input().set_axis("Horizontal_Camera", 1);
    seconds(0.5);
    EXPECT_FALSE(h.is_invoking(&H::Once_Joystick));
    EXPECT_FALSE(h.is_invoking(&H::Once_Touchpad));
    // Shown under a hidden parent is not shown in the world either.
    hands[6]->set_active(true);
    hands[6]->parent()->set_active(false);
    seconds(0.5);
    EXPECT_FALSE(h.is_invoking(&H::Once_Joystick));
    seconds(1);
    EXPECT_FALSE(rt.store().has(Keys::Once_Joystick));
}

struct ChainEnd {
    int okay, touchpad;
    bool lit;
};

// The last step lights the level's task objects only when all three keys read exactly 1.
TEST_F(ActionButtons, TheChainsEndLightsTheTaskObjectsOnlyWhenEveryKeyIsExactlyOne) {
    for (const ChainEnd& c : {ChainEnd{1, 1, true}, ChainEnd{2, 1, false}, ChainEnd{1, 0, false},
                              ChainEnd{0, 1, false}}) {
        GameManager& gm = bare_controller();
        Object& prop = rt.create_object("Prop", house);
        auto& mesh = prop.add_component<host::MeshRenderer>();
        Level_Settings& level = settings(0, 0);
        level.GlowTaskObjects = {&prop.add_component<GlowOptions>()};
        gm.run.LevelSettings = &level;
        H& h = handler("Handler" + std::to_string(c.okay) + std::to_string(c.touchpad));
        store(Keys::Once_Hand_Okay, c.okay);
        store(Keys::Once_Touchpad, c.touchpad);
        h.Once_Joystick();
        EXPECT_EQ(std::count(mesh.shared_materials.begin(), mesh.shared_materials.end(), glow) > 0,
                  c.lit)
            << c.okay << c.touchpad;
        rt.destroy(gm.object());
        rt.destroy(h.object());
        rt.destroy(prop);
        rt.step(0.02);
    }
}

// ---- the one live handler ----

// A second handler made while one lives destroys its own object at the end of the frame and
// leaves Instance alone (its creation still runs); once the live one is gone, the next one made
// takes its place and hears the collect controls.
TEST_F(ActionButtons, ASecondHandlerDestroysItselfAndTheNextOneTakesOver) {
    bare_controller();
    H& first = handler("First");
    EXPECT_EQ(H::Instance(rt).get(), &first);

    store(Keys::Once_Hand_Okay, 0);
    hands[0]->set_active(false);
    H& second = handler("Second");
    EXPECT_EQ(H::Instance(rt).get(), &first);
    EXPECT_TRUE(second.object().destroy_queued());
    EXPECT_TRUE(shown(hands[0]));  // the doomed copy's creation ran
    rt.step(0.02);
    EXPECT_EQ(rt.find("Canvas/Second"), nullptr);
    EXPECT_EQ(H::Instance(rt).get(), &first);

    rt.destroy(first.object());
    rt.step(0.02);
    EXPECT_FALSE(H::Instance(rt));
    EXPECT_EQ(host::CollectSignals::of(rt).hand_emptied.size(), 0u);

    H& third = handler("Third");
    EXPECT_EQ(H::Instance(rt).get(), &third);
    third.EnableThrowButton();
    rt.create_object("Player").add_component<host::CollectControl>().RemoveLeftWeapon();
    EXPECT_FALSE(shown(throw_button));
    EXPECT_TRUE(drop_press->enabled());
}

}  // namespace
