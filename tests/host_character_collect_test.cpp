// Picking up and letting go with the collect control: PickUp takes the nearest free "Weapon"
// within reach into the hand its Collectable names, firing OnPickUp; letting go keeps the item
// where it is in the world and fires OnDrop, then ItemRemoved, and every remove ends with the
// runtime's hand_emptied. The melee manager reads the right hand, a door opens once, the
// joystick's press control follows the finger while it is switched on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/packages/collect_signals.hpp"
#include "host/packages/collectable.hpp"
#include "host/packages/door.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/melee_manager.hpp"
#include "tests/host_character_world.hpp"

namespace {

using host::Collectable;
using host::CollectControl;
using host::Object;
using host::Vec3;
using host_test::CharacterWorld;
using host_test::Lines;
using host_test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Collecting : public CharacterWorld {
protected:
    Collecting() {
        floor();
        collect = player().object().get_component<CollectControl>();
        collect->reach = 1.5f;
        listener = &probe("Listener");
        removed = collect->ItemRemoved.connect([] { host_test::note("ItemRemoved"); });
        picked = collect->ItemPickedUp.connect([] { host_test::note("ItemPickedUp"); });
        steps(1);
        take();
    }
    /// A loose object at `at` (relative to the player's feet), tagged as given; with a
    /// Collectable for `hand` whose events note "<name>.Say(picked|dropped)".
    Object& item(const std::string& name, Vec3 at, const std::string& tag = "Weapon",
                 const char* hand = nullptr) {
        Object& o = rt.create_object(name);
        o.set_tag(tag);
        o.transform().set_local_position(at + Vec3{0, capsule_height / 2, 0});
        if (hand) {
            auto& c = o.add_component<Collectable>();
            c.hand =
                std::string(hand) == "left" ? Collectable::Hand::left : Collectable::Hand::right;
            const host::OpInfo& say = *listener->type().op("Say", host::ArgKind::text);
            c.OnPickUp.add(*listener, say, name + " picked");
            c.OnDrop.add(*listener, say, name + " dropped");
        }
        return o;
    }
    [[nodiscard]] Object& me() const { return collect->object(); }

    CollectControl* collect = nullptr;
    Probe* listener = nullptr;
    host::Connection removed, picked;
};

// ---- what PickUp takes ----

struct Choice {
    const char* name;
    std::vector<Vec3> weapons;  // "W0", "W1", ... at these offsets from the player
    int expected;               // index of the one taken, or -1
};

void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.name;
}

class PickUpChoice : public Collecting, public ::testing::WithParamInterface<Choice> {};

TEST_P(PickUpChoice, TakesTheNearestWithinReach) {
    const Choice& c = GetParam();
    std::vector<Object*> weapons;
    for (std::size_t i = 0; i < c.weapons.size(); ++i)
        weapons.push_back(&item("W" + std::to_string(i), c.weapons[i]));
    collect->PickUp();
    if (c.expected < 0) {
        EXPECT_EQ(collect->right_hand_item.get(), nullptr);
        return;
    }
    Object* taken = weapons[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(collect->right_hand_item.get(), taken);
    EXPECT_EQ(taken->parent(), collect->right_hand.get());
    EXPECT_EQ(taken->transform().position(), collect->right_hand->transform().position());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpChoice,
    ::testing::Values(Choice{"one_in_reach", {{1, 0, 0}}, 0},
                      Choice{"nearer_of_two", {{1.2f, 0, 0}, {0, 0, 0.8f}}, 1},
                      Choice{"out_of_reach", {{1.6f, 0, 0}}, -1},
                      Choice{"just_in_reach", {{0, 0, 1.5f}}, 0},
                      Choice{"out_of_reach_one_skipped", {{0, 0, 3}, {1.4f, 0, 0}}, 1},
                      Choice{"tie_goes_to_the_lower_slot", {{1, 0, 0}, {-1, 0, 0}}, 0},
                      Choice{"nothing_about", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Collecting, IgnoresWhatIsNotAWeapon) {
    item("Cup", {0.5f, 0, 0}, "Untagged");
    Object& w = item("Broom", {1, 0, 0});
    collect->PickUp();
    EXPECT_EQ(collect->right_hand_item.get(), &w);
}

TEST_F(Collecting, IgnoresWhatIsInactive) {
    item("Hidden", {0.5f, 0, 0}).set_active(false);
    collect->PickUp();
    EXPECT_EQ(collect->right_hand_item.get(), nullptr);
}

TEST_F(Collecting, TakesOnlyWhatIsFree) {
    Object& near = item("Near", {0.5f, 0, 0}, "Weapon", "left");
    Object& far = item("Far", {1, 0, 0}, "Weapon", "left");
    collect->PickUp();
    EXPECT_EQ(collect->left_hand_item.get(), &near);
    collect->PickUp();  // the left hand is full; Near is held
    EXPECT_EQ(collect->left_hand_item.get(), &near);
    EXPECT_EQ(far.parent(), nullptr);
    collect->RemoveLeftWeapon();
    collect->PickUp();  // Near again: let go where it was held, the nearer
    EXPECT_EQ(collect->left_hand_item.get(), &near);
}

TEST_F(Collecting, TheCollectableChoosesTheHandAndHearsIt) {
    Object& sponge = item("Sponge", {0.5f, 0, 0}, "Weapon", "left");
    Object& mop = item("Mop", {1, 0, 0}, "Weapon", "right");
    collect->PickUp();
    collect->PickUp();
    EXPECT_EQ(collect->left_hand_item.get(), &sponge);
    EXPECT_EQ(collect->right_hand_item.get(), &mop);
    EXPECT_EQ(sponge.parent(), collect->left_hand.get());
    EXPECT_EQ(mop.parent(), collect->right_hand.get());
    EXPECT_THAT(take(), ElementsAre("Listener.Say(Sponge picked)", "ItemPickedUp",
                                    "Listener.Say(Mop picked)", "ItemPickedUp"));
}

TEST_F(Collecting, WithoutHandsTheItemGoesToThePlayer) {
    collect->right_hand = nullptr;
    Object& w = item("Broom", {1, 0, 0});
    collect->PickUp();
    EXPECT_EQ(w.parent(), &me());
    EXPECT_EQ(w.transform().position(), me().transform().position());
}

// ---- letting go ----

TEST_F(Collecting, ADroppedItemGoesBackUnderWhereItLayUnlessThatIsGone) {
    // A chore's things lie under its level: dropped, they stay there, so they go when it goes.
    Object& level = rt.create_object("Level");
    Object& key = item("Key", {1, 0, 0}, "Weapon", "right");
    key.set_parent(&level, true);
    collect->PickUp();
    ASSERT_EQ(collect->right_hand_item.get(), &key);
    collect->RemoveRightWeapon();
    EXPECT_EQ(key.parent(), &level);

    collect->PickUp();
    rt.destroy(level);
    rt.step(0.02);  // the level goes at the end of the frame; the key in the hand stays
    collect->RemoveRightWeapon();
    EXPECT_EQ(key.parent(), nullptr);
}

TEST_F(Collecting, RemovalKeepsTheWorldPositionAndFiresOnDropThenItemRemoved) {
    Object& mop = item("Mop", {1, 0, 0}, "Weapon", "right");
    Object& sponge = item("Sponge", {0, 0, 1}, "Weapon", "left");
    collect->PickUp();
    collect->PickUp();
    axes(1, 0);
    seconds(1);  // the player walks off, the items come along
    axes(0, 0);
    take();
    const Vec3 mop_at = mop.transform().position();
    const Vec3 sponge_at = sponge.transform().position();
    EXPECT_GT(mop_at.x, 1.5f);

    collect->RemoveRightWeapon();
    EXPECT_EQ(mop.parent(), nullptr);
    EXPECT_EQ(mop.transform().position(), mop_at);
    EXPECT_EQ(collect->right_hand_item.get(), nullptr);
    EXPECT_THAT(take(), ElementsAre("Listener.Say(Mop dropped)", "ItemRemoved"));

    collect->RemoveLeftWeapon();
    EXPECT_EQ(sponge.parent(), nullptr);
    EXPECT_EQ(sponge.transform().position(), sponge_at);
    EXPECT_THAT(take(), ElementsAre("Listener.Say(Sponge dropped)", "ItemRemoved"));

    collect->RemoveLeftWeapon();  // an empty hand: nothing at all
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(Collecting, AnItemWithoutCollectableIsLetGoQuietly) {
    Object& w = item("Broom", {1, 0, 0});
    collect->PickUp();
    take();
    collect->RemoveRightWeapon();
    EXPECT_EQ(w.parent(), nullptr);
    EXPECT_THAT(take(), ElementsAre("ItemRemoved"));
}

// ---- the melee manager, the door and the press control ----

TEST_F(Collecting, TheMeleeManagerReadsTheRightHand) {
    auto& melee = me().add_component<host::MeleeManager>();
    EXPECT_EQ(melee.right_hand_weapon(), nullptr);
    Object& mop = item("Mop", {1, 0, 0});
    collect->PickUp();
    EXPECT_EQ(melee.right_hand_weapon(), &mop);
    // On another object, it reads the collect control it is given.
    auto& elsewhere = rt.create_object("Hud").add_component<host::MeleeManager>();
    EXPECT_EQ(elsewhere.right_hand_weapon(), nullptr);
    elsewhere.collect_control = collect;
    EXPECT_EQ(elsewhere.right_hand_weapon(), &mop);
    collect->RemoveRightWeapon();
    EXPECT_EQ(melee.right_hand_weapon(), nullptr);
}

TEST_F(Collecting, ADoorOpensOnceAndSaysSo) {
    Object& d = rt.create_object("Door");
    auto& door = d.add_component<host::PackageDoor>();
    door.open_angle = 90;
    door.OnOpen.add(*listener, *listener->type().op("Ping", host::ArgKind::none));
    door.Open();
    door.Open();
    EXPECT_TRUE(door.is_open());
    EXPECT_THAT(containing("Ping"), ElementsAre("Listener.Ping"));
    const Vec3 f = d.transform().rotation().rotate({0, 0, 1});
    EXPECT_NEAR(f.x, 1, 1e-5f);
    EXPECT_NEAR(f.z, 0, 1e-5f);
}

TEST_F(Collecting, TheJoystickPressFollowsTheFinger) {
    auto& press = rt.create_object("Press").add_component<host::JoystickPress>();
    EXPECT_FALSE(press.pressed);
    press.Press();
    EXPECT_TRUE(press.pressed);
    press.Release();
    EXPECT_FALSE(press.pressed);
}

// Switched off (disabled, or its object hidden) it ignores the finger, firing nothing, and one
// that was on it is lifted; switched on again it follows the finger as before.
TEST_F(Collecting, ASwitchedOffJoystickPressIgnoresTheFinger) {
    Object& button = rt.create_object("Drop");
    auto& press = rt.create_object("Press", &button).add_component<host::JoystickPress>();
    press.on_press.add(*listener, *listener->type().op("Ping", host::ArgKind::none));
    press.Press();
    EXPECT_EQ(listener->pings, 1);
    press.set_enabled(false);
    EXPECT_FALSE(press.pressed);
    EXPECT_FALSE(press.press());
    press.Press();
    EXPECT_FALSE(press.pressed);

    press.set_enabled(true);
    button.set_active(false);
    press.Press();
    EXPECT_FALSE(press.pressed);

    EXPECT_EQ(listener->pings, 1);

    button.set_active(true);
    EXPECT_TRUE(press.press());
    EXPECT_TRUE(press.pressed);
    EXPECT_EQ(listener->pings, 2);
}

// Every remove operation of every collect control, the player's made later included, ends with
// the runtime's hand_emptied: after the control's own ItemRemoved when a hand held something, and
// also when it held nothing.
TEST_F(Collecting, EveryRemoveEndsWithTheRuntimesHandEmptied) {
    host::Connection emptied =
        host::CollectSignals::of(rt).hand_emptied.connect([] { host_test::note("hand_emptied"); });
    item("Mop", {0.5f, 0, 0});
    collect->PickUp();
    take();
    collect->RemoveRightWeapon();
    EXPECT_THAT(take(), ElementsAre("ItemRemoved", "hand_emptied"));
    collect->RemoveLeftWeapon();
    collect->RemoveRightWeapon();
    EXPECT_THAT(take(), ElementsAre("hand_emptied", "hand_emptied"));

    auto& later = rt.create_object("Other").add_component<CollectControl>();
    later.RemoveLeftWeapon();
    EXPECT_THAT(take(), ElementsAre("hand_emptied"));

    emptied.disconnect();
    collect->RemoveRightWeapon();
    EXPECT_THAT(take(), IsEmpty());
}

}  // namespace
