// Level data sets up the character package: the player's controller and collect control with
// their hands and camera, the camera rig, a collectable whose events the level binds, a door and
// the joystick's press control; values the package cannot use are problems of the check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/packages/collectable.hpp"
#include "host/packages/door.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/melee_manager.hpp"
#include "tests/host_character_world.hpp"

namespace {

using host::Object;
using ::testing::ElementsAre;

// Parses a level given as JSON text, builds it into the running Bullet world and compares the
// resulting components and their events with the data. A good level goes through check() for
// parsing, then build() for linking, creating and activating, after which the test drives the
// player, the mop and the door. Bad values stop at check(), which returns nothing and leaves its
// reasons in the fixture's list of problems. The types come from the runtime's own registry, so a
// component name in the JSON means the same in parsing and building.
class CharacterLevel : public host_test::CharacterWorld {
protected:
    // Takes the inside of the objects array, with commas between the objects but no brackets
    // around them. Problems go into the fixture's list, so the texts can still be read when no
    // level comes back.
    std::optional<host::LevelFile> check(const std::string& objects) {
        host::LevelContext ctx;
        ctx.types = &rt.types();
        return host::parse_level(nlohmann::json::parse(R"({"objects": [)" + objects + "]}"),
                                 "house.json", "objects", ctx, problems);
    }
    // The root pointers point into the file's own list, so the file must stay alive and unchanged
    // during the build. The loop evaluates build_objects once, before its first pass, so building
    // is over before the first object is activated.
    void build(const host::LevelFile& file) {
        std::vector<const host::ObjectDef*> roots;
        for (const auto& r : file.roots)
            roots.push_back(&r);
        for (Object* o :
             host::build_objects(rt, file, roots, nullptr, host::link_level(file, rt, {})))
            rt.activate(*o);
    }
    [[nodiscard]] std::vector<std::string> problem_texts() const {
        std::vector<std::string> out;
        for (const host::Problem& p : problems)
            out.push_back(p.text());
        return out;
    }

    // Each test gets a new fixture, so this starts empty and holds only what that test's checks
    // found.
    std::vector<host::Problem> problems;
};

constexpr const char* house = R"(
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "Collider", "size": [20, 1, 20]}]},
    {"name": "Player", "id": "player", "position": [0, 0.9, 0],
     "components": [
       {"type": "Collider", "shape": "capsule", "size": [0.6, 1.8, 0.6]},
       {"type": "RigidBody", "mass": 60},
       {"type": "ThirdPersonController", "walk_speed": 3, "jump_speed": 5, "turn_speed": 360,
        "camera": "rig"},
       {"type": "CollectControl", "reach": 2, "right_hand": "right_hand", "left_hand": "left_hand"},
       {"type": "MeleeManager"}],
     "children": [{"name": "RightHand", "id": "right_hand", "position": [0.3, 0.2, 0.3]},
                  {"name": "LeftHand", "id": "left_hand", "position": [-0.3, 0.2, 0.3]}]},
    {"name": "CameraRig", "id": "rig",
     "components": [{"type": "ThirdPersonCamera", "target": "player", "distance": 5, "height": 2,
                     "orbit_speed": 90, "min_pitch": -10, "max_pitch": 45, "yaw": 30, "pitch": 20}]},
    {"name": "Mop", "tag": "Weapon", "position": [1.5, 0.5, 0],
     "components": [{"type": "Collectable", "hand": "left", "pick_up_animation": "PickUpHigh",
                     "OnPickUp": [{"target": "hint", "op": "SetActive", "arg": false}],
                     "OnDrop": [{"target": "hint", "op": "SetActive", "arg": true}]}],
     "children": [{"name": "Hint", "id": "hint"}]},
    {"name": "Door", "components": [{"type": "Door", "open_angle": -90,
       "OnOpen": [{"target": "glow", "op": "SetActive", "arg": false}]}],
     "children": [{"name": "Glow", "id": "glow"}]},
    {"name": "DropButton", "children": [{"name": "Press", "components": [{"type": "JoystickPress"}]}]}
)";

TEST_F(CharacterLevel, SetsUpThePackage) {
    auto file = check(house);
    // Stops the test here on a refused level, since the next line dereferences the optional.
    ASSERT_TRUE(file) << ::testing::PrintToString(problem_texts());
    build(*file);
    Object& player = *rt.find("Player");
    const auto& walk = *player.get_component<host::ThirdPersonController>();
    EXPECT_EQ(walk.walk_speed, 3);
    EXPECT_EQ(walk.jump_speed, 5);
    EXPECT_EQ(walk.turn_speed, 360);
    // The data linked by the id "rig" while find goes by object name, so this shows that both lead
    // to the same object.
    EXPECT_EQ(walk.camera.get(), rt.find("CameraRig"));
    auto& collect = *player.get_component<host::CollectControl>();
    EXPECT_EQ(collect.reach, 2);
    EXPECT_EQ(collect.right_hand.get(), rt.find("Player/RightHand"));
    EXPECT_EQ(collect.left_hand.get(), rt.find("Player/LeftHand"));
    const auto& cam = *rt.find("CameraRig")->get_component<host::ThirdPersonCamera>();
    EXPECT_EQ(cam.target.get(), &player);
    EXPECT_EQ(cam.distance, 5);
    EXPECT_EQ(cam.yaw, 30);
    Object& mop = *rt.find("Mop");
    const auto& c = *mop.get_component<host::Collectable>();
    EXPECT_EQ(c.hand, host::Collectable::Hand::left);
    EXPECT_EQ(c.pick_up_animation, "PickUpHigh");

    // The bound events run as the player takes and lets go, and as the door opens.
    steps(5);
    // Taken before the pick-up, so the later checks do not depend on where the mop then hangs in
    // the tree.
    Object& hint = *mop.find("Hint");
    // The mop is about 1.55 m from the player's centre (1.5 across, 0.4 down), within the reach of
    // 2.
    collect.PickUp();
    EXPECT_EQ(collect.left_hand_item.get(), &mop);
    EXPECT_FALSE(hint.active_self());
    // The mop is tagged Weapon but asks for the left hand, so the right hand must stay without
    // one.
    EXPECT_EQ(player.get_component<host::MeleeManager>()->right_hand_weapon(), nullptr);
    collect.RemoveLeftWeapon();
    EXPECT_TRUE(hint.active_self());
    rt.find("Door")->get_component<host::PackageDoor>()->Open();
    EXPECT_FALSE(rt.find("Door/Glow")->active_self());
    EXPECT_NE(rt.find("DropButton")->child(0)->get_component<host::JoystickPress>(), nullptr);
}

struct Bad {
    const char* name;
    // A whole component as a JSON object, pasted into the components array.
    const char* component;  // on an object "Thing"
    // The full text, from the file name down to the value found.
    const char* problem;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const Bad& b, std::ostream* os) {
    *os << b.name;
}

// Adds only the parameter interface, because the base fixture is already a GoogleTest test and
// TestWithParam would bring in a second one.
class BadValues : public CharacterLevel, public ::testing::WithParamInterface<Bad> {};

TEST_P(BadValues, AreProblemsOfTheCheck) {
    const Bad& b = GetParam();
    EXPECT_FALSE(check(std::string(R"({"name": "Thing", "components": [)") + b.component + "]}"));
    // ElementsAre with one element also fails on a second problem, so one bad value must give
    // exactly one message.
    EXPECT_THAT(problem_texts(), ElementsAre(b.problem));
}

// The last two numbers of an area or rect are its extents: zero width alone is enough to refuse an
// area, as in 0 by 18. The case names become part of the test names, so they must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    ::testing::Values(
        Bad{"negative_walk_speed", R"({"type": "ThirdPersonController", "walk_speed": -1})",
            "house.json: Thing [ThirdPersonController]: walk_speed: must be 0 or more, found -1"},
        Bad{"negative_jump_speed", R"({"type": "ThirdPersonController", "jump_speed": -2.5})",
            "house.json: Thing [ThirdPersonController]: jump_speed: must be 0 or more, found -2.5"},
        Bad{"negative_distance", R"({"type": "ThirdPersonCamera", "distance": -4})",
            "house.json: Thing [ThirdPersonCamera]: distance: must be 0 or more, found -4"},
        Bad{"negative_reach", R"({"type": "CollectControl", "reach": -0.5})",
            "house.json: Thing [CollectControl]: reach: must be 0 or more, found -0.5"},
        Bad{"unknown_hand", R"({"type": "Collectable", "hand": "middle"})",
            R"(house.json: Thing [Collectable]: hand: expected one of "right", "left", found "middle")"},
        Bad{"map_area_without_width", R"({"type": "MiniMap", "area": [-13, -9, 0, 18]})",
            "house.json: Thing [MiniMap]: area: its width and depth must be more than 0 metres, "
            "found 0 by 18"},
        Bad{"map_area_turned_inside_out", R"({"type": "MiniMap", "area": [13, 9, -26, -18]})",
            "house.json: Thing [MiniMap]: area: its width and depth must be more than 0 metres, "
            "found -26 by -18"},
        Bad{"map_rect_of_negative_height", R"({"type": "MiniMap", "rect": [10, 10, 100, -5]})",
            "house.json: Thing [MiniMap]: rect: must be [0, 0, 0, 0] (the whole widget) or have a "
            "width and height of more than 0, found 100 by -5"},
        Bad{"negative_doorway_width", R"({"type": "MiniMap", "doorway_width": -1.4})",
            "house.json: Thing [MiniMap]: doorway_width: must be 0 or more, found -1.4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
