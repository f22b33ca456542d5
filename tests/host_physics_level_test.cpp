// Level data places colliders and rigid bodies with their designer fields; values physics cannot
// use (a collider of no size, a body of no mass) are problems of the level check, naming the file,
// the object, the component and the field, so such a level never loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/level/level_builder.hpp"
#include "host/level/level_parser.hpp"
#include "host/physics/bullet_world.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Collider;
using host::Object;
using host::RigidBody;
using ::testing::ElementsAre;

// check() parses one JSON scene against the runtime's own component types and leaves what was
// wrong in problems; build() then turns an accepted file into an active object of the same
// runtime, so a test can read the fields back from real components.
class PhysicsLevel : public host_test::Traced {
protected:
    /// Checks a scene of one object, "Crate", with these components (JSON).
    std::optional<host::LevelFile> check(const std::string& components) {
        host::LevelContext ctx;
        ctx.types = &rt.types();
        // The components are pasted between the brackets as raw text, so several of them need
        // commas between them and none needs brackets of its own. Text that is not JSON makes
        // nlohmann::json::parse throw before the level check runs.
        return host::parse_level(
            nlohmann::json::parse(R"({"objects": [{"name": "Crate", "position": [0, 2, 0],
                                                    "components": [)" +
                                  components + "]}]}"),
            "s.json", "objects", ctx, problems);
    }
    // Gives each problem as its full text, so a test compares the whole message, with file,
    // object, component and field, and not just a part.
    [[nodiscard]] std::vector<std::string> problem_texts() const {
        std::vector<std::string> out;
        for (const host::Problem& p : problems)
            out.push_back(p.text());
        return out;
    }
    Object& build(const host::LevelFile& file) {
        // roots points into file, so the file must outlive this call's use of it, and front()
        // needs at least one root in it.
        std::vector<const host::ObjectDef*> roots{&file.roots.front()};
        Object* o =
            host::build_objects(rt, file, roots, nullptr, host::link_level(file, rt, {})).front();
        rt.activate(*o);
        return *o;
    }

    // check() adds to this list and does not clear it, so a test that wants exactly one problem
    // calls check() once.
    std::vector<host::Problem> problems;
};

TEST_F(PhysicsLevel, PlacesABodyAndItsColliderWithEveryField) {
    auto file = check(R"({"type": "RigidBody", "mass": 2.5, "use_gravity": false,
                          "is_kinematic": true, "constraints": ["position_y", "rotation"]},
                         {"type": "Collider", "shape": "capsule", "size": [0.5, 2, 0.5],
                          "center": [0, 1, 0], "is_trigger": true})");
    ASSERT_TRUE(file) << ::testing::PrintToString(problem_texts());
    Object& o = build(*file);
    const auto& body = *o.get_component<RigidBody>();
    EXPECT_EQ(body.mass, 2.5f);
    EXPECT_FALSE(body.use_gravity);
    EXPECT_TRUE(body.is_kinematic);
    EXPECT_THAT(body.constraints,
                ElementsAre(RigidBody::Freeze::position_y, RigidBody::Freeze::rotation));
    // Bit 1 is position_y and bits 3 to 5 are the three rotations: 0b000010 | 0b111000 = 0b111010.
    EXPECT_EQ(body.frozen_axes(), 0b111010u);
    const auto& c = *o.get_component<Collider>();
    EXPECT_EQ(c.shape, Collider::Shape::capsule);
    EXPECT_EQ(c.size, (host::Vec3{0.5f, 2, 0.5f}));
    EXPECT_EQ(c.center, (host::Vec3{0, 1, 0}));
    EXPECT_TRUE(c.is_trigger);
}

TEST_F(PhysicsLevel, DefaultsMakeAOneKilogramDynamicBodyThatFalls) {
    // Declared before the runtime that is given it, so it is destroyed after that runtime.
    host::BulletWorld world;
    host::Runtime on_bullet(host_test::with_physics(world));
    host::LevelContext ctx;
    // The types come from this test's own runtime and not from the fixture's, because the objects
    // are built in this one.
    ctx.types = &on_bullet.types();
    auto file = host::parse_level(
        nlohmann::json::parse(R"({"objects": [{"name": "Crate", "position": [0, 2, 0],
            "components": [{"type": "Collider"}, {"type": "RigidBody"}]}]})"),
        "s.json", "objects", ctx, problems);
    ASSERT_TRUE(file);
    Object* o = host::build_objects(on_bullet, *file, {&file->roots.front()}, nullptr,
                                    host::link_level(*file, on_bullet, {}))
                    .front();
    on_bullet.activate(*o);
    const auto& body = *o->get_component<RigidBody>();
    EXPECT_EQ(body.mass, 1.0f);
    EXPECT_TRUE(body.use_gravity);
    EXPECT_FALSE(body.is_kinematic);
    EXPECT_TRUE(body.constraints.empty());
    on_bullet.step(0.02);
    // One step of 0.02 s gives 9.81 x 0.02 = 0.196 m/s and a drop of about 0.004 m, which is
    // enough for a strict comparison.
    EXPECT_LT(o->transform().position().y, 2.0f);
}

// One set of components that the check must refuse; components has the raw form that check()
// takes, and problem is the entire text expected.
struct BadValue {
    const char* name;
    std::string components;
    const char* problem;
};

// GoogleTest finds this by the argument's namespace and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const BadValue& c, std::ostream* os) {
    *os << c.name;
}

class BadPhysicsValues : public PhysicsLevel, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadPhysicsValues, AreProblemsOfTheCheck) {
    const BadValue& c = GetParam();
    EXPECT_FALSE(check(c.components));
    // ElementsAre with one entry also fails on a second problem, so one bad value must not set off
    // further messages.
    EXPECT_THAT(problem_texts(), ElementsAre(c.problem));
}

// The last argument makes each case's name part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Level, BadPhysicsValues,
    ::testing::Values(
        BadValue{"size_of_zero", R"({"type": "Collider", "size": [0, 1, 1]})",
                 "s.json: Crate [Collider]: size: a collider's size must be more than 0 m in every "
                 "axis, found [0, 1, 1]"},
        BadValue{"negative_size",
                 R"({"type": "Collider", "shape": "sphere", "size": [1, 1, -0.5]})",
                 "s.json: Crate [Collider]: size: a collider's size must be more than 0 m in every "
                 "axis, found [1, 1, -0.5]"},
        BadValue{"size_of_the_wrong_kind", R"({"type": "Collider", "size": 2})",
                 "s.json: Crate [Collider]: size: expected [x, y, z], found 2"},
        BadValue{"negative_mass", R"({"type": "RigidBody", "mass": -2})",
                 "s.json: Crate [RigidBody]: mass: a rigid body's mass must be more than 0 kg, "
                 "found -2"},
        BadValue{"mass_of_zero", R"({"type": "RigidBody", "mass": 0})",
                 "s.json: Crate [RigidBody]: mass: a rigid body's mass must be more than 0 kg, "
                 "found 0"},
        BadValue{"unknown_constraint", R"({"type": "RigidBody", "constraints": ["position_w"]})",
                 "s.json: Crate [RigidBody]: constraints[0]: expected one of \"position_x\", "
                 "\"position_y\", \"position_z\", \"rotation_x\", \"rotation_y\", \"rotation_z\", "
                 "\"position\", \"rotation\", \"all\", found \"position_w\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
