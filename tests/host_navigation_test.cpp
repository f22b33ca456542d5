// The navigation mesh built from a world's static boxes, the agent's paths on it, the line
// renderer, and the guidance line that CustomController lays over an agent's path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game_runtime.hpp"
#include "host/components/collider.hpp"
#include "host/components/line_renderer.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/components/rigid_body.hpp"
#include "host/level/build_list.hpp"
#include "host/nav/recast_navigation.hpp"
#include "tests/host_probes.hpp"
#include "world/CustomController.hpp"

namespace {

using host::Vec3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// A headless runtime on a Recast mesh, with boxes to build it from.
struct NavWorld {
    // The members are destroyed in reverse order, so the runtime goes first, while the navigation
    // and the platform it was handed are still alive. Keep `rt` last.
    host::HeadlessPlatform headless;
    host::RecastNavigation nav;
    std::unique_ptr<host::Runtime> rt;

    NavWorld() {
        host::Platform p = headless.platform();
        // The runtime takes its navigation from the platform value, so the pointer has to be in
        // place before the runtime is made.
        p.navigation = &nav;
        rt = app::make_game_runtime(p);
    }

    // `at` is the centre and `size` the full extent: a wall at x = -1 that is 6 long reaches from
    // -4 to 2. Adding a box leaves the current mesh as it was; a test calls `rebuild_navigation`
    // afterwards to have the box counted.
    host::Collider& box(const char* name, Vec3 at, Vec3 size) {
        host::Object* o = &rt->create_object(name);
        o->transform().set_position(at);
        auto* c = &o->add_component<host::Collider>();
        c->size = size;
        return *c;
    }
    /// A 10 m square floor whose top is at y = 0.
    void floor() { box("Floor", {0, -0.5f, 0}, {10, 1, 10}); }
    /// A wall 6 m long across z = 0, from x = -4 to 2: the short way round it is past x = 2.
    void wall() { box("Wall", {-1, 1, 0}, {6, 2, 0.2f}); }

    // With `walks` false the agent finds paths but leaves its object where it stands, so a test
    // can read the corners from a known start.
    host::NavMeshAgent& agent(Vec3 at, bool walks = false) {
        host::Object* o = &rt->create_object("Agent");
        o->transform().set_position(at);
        auto* a = &o->add_component<host::NavMeshAgent>();
        a->update_position = walks;
        return *a;
    }
};

// Each case gets a world of its own with the same floor, changes it before the mesh is built, then
// asks for a path straight through the wall's place. The number of corners tells whether the wall
// went into the mesh: two when it was left out, more when the path has to bend round it.
TEST(Navigation, StaticSolidBoxesMakeTheMeshAndTheRestIsWalkedThrough) {
    struct Case {
        const char* what;
        void (*add)(NavWorld&);
        bool straight;  // two corners: nothing in the way from (0, 0, -3) to (0, 0, 3)
    };
    const Case cases[] = {
        {"a bare floor", [](NavWorld&) {}, true},
        {"a static wall", [](NavWorld& w) { w.wall(); }, false},
        {"a trigger wall",
         [](NavWorld& w) {
             w.wall();
             // The flag is changed after the wall is added but before the rebuild, which is when
             // the colliders are read.
             w.rt->find("Wall")->get_component<host::Collider>()->is_trigger = true;
         },
         true},
        {"a wall with a body",
         [](NavWorld& w) {
             w.wall();
             (void)w.rt->find("Wall")->add_component<host::RigidBody>();
         },
         true},
        {"a wall riding a body",
         [](NavWorld& w) {
             w.wall();
             host::Object* cart = &w.rt->create_object("Cart");
             // The wall has no body of its own here. A body on its parent is enough to keep it out
             // of the mesh, and so is a kinematic one.
             cart->add_component<host::RigidBody>().is_kinematic = true;
             w.rt->find("Wall")->set_parent(cart);
         },
         true},
        {"a disabled wall",
         [](NavWorld& w) {
             w.wall();
             w.rt->find("Wall")->get_component<host::Collider>()->set_enabled(false);
         },
         true},
        {"a sphere wall",
         [](NavWorld& w) {
             w.wall();
             // The collider keeps the wall's size and position, so its shape is the one thing that
             // leaves it out.
             w.rt->find("Wall")->get_component<host::Collider>()->shape =
                 host::Collider::Shape::sphere;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavWorld w;
        w.floor();
        c.add(w);
        w.rt->rebuild_navigation();
        ASSERT_TRUE(w.nav.has_mesh());
        host::NavMeshAgent& a = w.agent({0, 0, -3});
        // The path is found within this call: status and corners are read below without a step of
        // the runtime.
        ASSERT_TRUE(a.set_destination({0, 0, 3}));
        EXPECT_EQ(a.path_status(), host::PathStatus::complete);
        const auto& k = a.corners();
        // `front` and `back` on an empty vector are undefined, so the case stops here if there is
        // no path.
        ASSERT_GE(k.size(), 2u);
        EXPECT_NEAR(k.front().x, 0, 0.05);
        EXPECT_NEAR(k.front().z, -3, 0.05);
        EXPECT_NEAR(k.back().z, 3, 0.05);
        EXPECT_EQ(k.size() == 2, c.straight);
        if (!c.straight) {
            // Round the wall's nearer end, at least the agent's radius clear of it.
            bool rounds = false;
            for (const Vec3& p : k)
                rounds = rounds || p.x >= 2.25f;
            EXPECT_TRUE(rounds);
            // The straight line is 6 m. By way of (2.25, 0) it is twice the root of 2.25² + 3²,
            // which is 2 × 3.75 = 7.5 m, and the wall's thickness adds a little more.
            EXPECT_GT(a.remaining_distance(), 7.5f);
        }
        // Colliders that are left out of the mesh are left out silently, since they are ordinary
        // parts of a scene.
        EXPECT_THAT(w.headless.log.lines(), ::testing::IsEmpty());
    }
}

// Covers the ways an agent can be left without a path: no navigation, a navigation with no mesh,
// and a mesh the destination cannot be placed on. In all of them `set_destination` answers false
// and nothing is logged.
TEST(Navigation, WithoutAMeshEveryAgentHasNoPath) {
    // No navigation world at all.
    {
        host::HeadlessPlatform headless;
        host::Runtime rt(headless.platform());
        auto* a = &rt.create_object("Agent").add_component<host::NavMeshAgent>();
        EXPECT_FALSE(a->set_destination({1, 0, 1}));
        EXPECT_TRUE(a->corners().empty());
        // A step with an agent but no navigation has to run through as well.
        rt.step(0.02);
    }
    // A world of triggers and bodies only: no static collider, no mesh, no error.
    NavWorld w;
    w.wall();
    (void)w.rt->find("Wall")->add_component<host::RigidBody>();
    w.box("Zone", {0, 0, 0}, {2, 2, 2}).is_trigger = true;
    w.rt->rebuild_navigation();
    EXPECT_FALSE(w.nav.has_mesh());
    // This agent is allowed to move, so the unchanged position after the step shows that a refused
    // destination does not set it walking.
    host::NavMeshAgent& a = w.agent({0, 0, 0}, true);
    EXPECT_FALSE(a.set_destination({1, 0, 1}));
    w.rt->step(0.02);
    EXPECT_EQ(a.object().transform().position().x, 0);
    EXPECT_THAT(w.headless.log.lines(), ::testing::IsEmpty());
    // A destination far from the mesh, and one that is not a number.
    w.floor();
    // The same agent is kept across the rebuild: it was made when there was no mesh and has to
    // find the new one by itself.
    w.rt->rebuild_navigation();
    EXPECT_FALSE(a.set_destination({0, 50, 0}));
    EXPECT_FALSE(a.set_destination({std::nanf(""), 0, 0}));
    // A good destination right after two refused ones shows that a refusal leaves the agent
    // usable.
    EXPECT_TRUE(a.set_destination({1, 0, 1}));
}

// The destination is changed without resetting the path first, and later the mesh is replaced
// under a living agent. Both times the next `set_destination` has to give corners that fit the new
// state.
TEST(Navigation, ThePathFollowsAMovingDestinationAndANewMesh) {
    NavWorld w;
    w.floor();
    w.rt->rebuild_navigation();
    host::NavMeshAgent& a = w.agent({0, 0, -3});
    ASSERT_TRUE(a.set_destination({0, 0, 3}));
    EXPECT_EQ(a.corners().size(), 2u);
    ASSERT_TRUE(a.set_destination({2, 0, 3}));
    EXPECT_NEAR(a.corners().back().x, 2, 0.05);
    // The wall goes up and the scene's mesh is built again: the path goes round it.
    w.wall();
    w.rt->rebuild_navigation();
    // This is the destination asked for before, so the old two corners must not be given again.
    // The straight line from (0, -3) to (2, 3) crosses z = 0 at x = 1, inside the wall's -4 to 2.
    ASSERT_TRUE(a.set_destination({2, 0, 3}));
    EXPECT_GT(a.corners().size(), 2u);
    a.ResetPath();
    EXPECT_FALSE(a.has_path());
}

TEST(Navigation, TheSameWorldGivesTheSameCornersBitForBit) {
    // Every call builds a whole new world, so nothing carries over from the first run to the
    // second. The corners are returned by value because the agent that holds them dies with the
    // world at the end of the call.
    auto corners = [] {
        NavWorld w;
        w.floor();
        w.wall();
        w.box("Crate", {2.5f, 0.5f, 2}, {1, 1, 1});
        w.rt->rebuild_navigation();
        host::NavMeshAgent& a = w.agent({1, 0, -3});
        a.set_destination({0.5f, 0, 3.5f});
        return a.corners();
    };
    const auto first = corners();
    const auto second = corners();
    // The loop indexes both vectors by the first one's size, so unequal sizes have to stop the
    // test here.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared exactly and not with a tolerance: a small drift between two runs is a failure
        // here.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
}

TEST(Navigation, AnAgentThatMovesWalksItsPathAndStopsShortOfTheEnd) {
    NavWorld w;
    w.floor();
    w.rt->rebuild_navigation();
    host::NavMeshAgent& a = w.agent({0, 0, -3}, true);
    a.speed = 2;
    a.stopping_distance = 1;
    a.set_destination({0, 0, 3});
    for (int i = 0; i < 50; ++i)
        w.rt->step(0.02);  // 1 s: 2 m
    // From z = -3, 2 m/s for 1 s gives -1. One step covers 2 × 0.02 = 0.04 m, so the tolerance of
    // 0.06 leaves room for one step.
    EXPECT_NEAR(a.object().transform().position().z, -1, 0.06);
    // Another 4 s would be enough for 8 m, far more than is left, so the agent has stopped by
    // then: at the end, 3, less the stopping distance of 1.
    for (int i = 0; i < 200; ++i)
        w.rt->step(0.02);
    EXPECT_NEAR(a.object().transform().position().z, 2, 0.06);
}

// A bad setting is met in two places. The check of level files reports it as a problem, while a
// running game logs it and builds the mesh with the default value instead.
TEST(Navigation, SettingsOfNoSizeAreRefusedByTheCheckAndTheirDefaultsUsedAtRunTime) {
    const char* fields[] = {"agent_radius",    "agent_height", "agent_max_climb",
                            "agent_max_slope", "cell_size",    "cell_height"};
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        host_test::TempDir dir;
        const std::string scene =
            dir.write("s.json", std::string(R"({"objects": [{"name": "Nav", "components": [)") +
                                    R"({"type": "NavMeshSettings", ")" + field + R"(": 0}]}]})");
        const auto problems =
            host::check_level_files({scene}, [] { return app::make_game_runtime(); });
        // Exactly one problem also shows that the settings not named in the scene pass the check
        // with their defaults.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_THAT(problems[0].text(), HasSubstr(std::string("Nav [NavMeshSettings]: ") + field));
        EXPECT_THAT(problems[0].text(), HasSubstr("found 0"));
    }
    NavWorld w;
    w.floor();
    auto* s = &w.rt->create_object("Nav").add_component<host::NavMeshSettings>();
    s->cell_size = -1;
    w.rt->rebuild_navigation();
    EXPECT_TRUE(w.nav.has_mesh());
    EXPECT_TRUE(w.headless.log.contains(
        "Nav [NavMeshSettings]: cell_size: a navigation setting must be more than 0 m, found -1; "
        "the mesh is built with 0.1"));
}

TEST(Navigation, ASceneTooLargeForItsCellsIsRefusedWithAReason) {
    NavWorld w;
    // At the default cell size of 0.1 m, 5000 m is 50,000 cells along a side, or 2.5 billion for
    // the whole floor.
    w.box("Plain", {0, -0.5f, 0}, {5000, 1, 5000});
    w.rt->rebuild_navigation();
    EXPECT_FALSE(w.nav.has_mesh());
    ASSERT_EQ(w.headless.log.lines().size(), 1u);
    EXPECT_THAT(w.headless.log.lines()[0].text,
                HasSubstr("navigation mesh: the scene is too large for its cell size"));
}

TEST(LineRenderer, KeepsItsPointsAndRefusesIndicesOutsideTheLine) {
    host::HeadlessPlatform headless;
    host::Runtime rt(headless.platform());
    auto* line = &rt.create_object("Line").add_component<host::LineRenderer>();
    line->set_position_count(2);
    // With two points the valid indices are 0 and 1, so this is the last one that is taken; 2 and
    // -1 below are logged and change nothing.
    line->set_position(1, {1, 2, 3});
    line->set_position(2, {9, 9, 9});
    line->set_position(-1, {9, 9, 9});
    EXPECT_EQ(line->position_count(), 2);
    EXPECT_EQ(line->position(1).z, 3);
    EXPECT_EQ(headless.log.count(
                  "Line [LineRenderer]: point 2 is outside the line of 2 points; nothing set"),
              1);
    EXPECT_EQ(headless.log.count(
                  "Line [LineRenderer]: point -1 is outside the line of 2 points; nothing set"),
              1);
    // The two bad counts are treated differently: one above the maximum is refused and the line
    // keeps its 2 points, while a negative one empties the line.
    line->set_position_count(host::LineRenderer::max_positions + 1);
    EXPECT_EQ(line->position_count(), 2);
    line->set_position_count(-4);
    EXPECT_EQ(line->position_count(), 0);
}

/// A navigation world that answers every path with the corners a test sets.
class ScriptedNavigation : public host::Navigation {
public:
    // Left empty, it stands for "no path": `find_path` then clears the caller's corners and
    // returns `none`.
    std::vector<Vec3> answer;
    // Every destination asked for, in order, including those answered with no path. Its size is
    // the number of path queries so far.
    std::vector<Vec3> asked_to;
    void build(const host::NavMeshInput&, host::Runtime&) override {}
    [[nodiscard]] bool has_mesh() const override { return true; }
    // The version never changes, so agents are not told of a new mesh and the script alone decides
    // what they get.
    [[nodiscard]] std::uint64_t mesh_version() const override { return 1; }
    host::PathStatus find_path(Vec3, Vec3 to, std::vector<Vec3>& corners) override {
        asked_to.push_back(to);
        corners = answer;
        return answer.empty() ? host::PathStatus::none : host::PathStatus::complete;
    }
};

// A player with an agent, a line and the controller, wired together by hand as a scene's values
// would do it. The paths come from the script, so the tests see just what the controller makes of
// given corners. The raw pointers are to objects of `rt` and are good as long as it lives.
struct GuideWorld {
    host::HeadlessPlatform headless;
    ScriptedNavigation nav;
    std::unique_ptr<host::Runtime> rt;
    CustomController* guide = nullptr;
    host::LineRenderer* line = nullptr;
    host::Object* target = nullptr;

    GuideWorld() {
        host::Platform p = headless.platform();
        p.navigation = &nav;
        rt = app::make_game_runtime(p);
        host::Object* o = &rt->create_object("Player");
        // Away from every scripted first corner, and at another height, so a line that began at
        // the path's corner would not match. The agent does not move the object, so it stays here.
        o->transform().set_position({5, 1, 5});
        auto* agent = &o->add_component<host::NavMeshAgent>();
        agent->update_position = false;
        line = &o->add_component<host::LineRenderer>();
        guide = &o->add_component<CustomController>();
        target = &rt->create_object("Spot");
        guide->navaAgent = agent;
        guide->lineRenderer = line;
        guide->target = target;
    }
};

// Tuples have equality and are printed by the test library, so whole lines can be compared exactly
// and a mismatch shows its numbers.
std::vector<std::tuple<float, float, float>> points(const host::LineRenderer& l) {
    std::vector<std::tuple<float, float, float>> out;
    for (const Vec3& p : l.positions)
        out.emplace_back(p.x, p.y, p.z);
    return out;
}

// The line has as many points as the path has corners. The first corner is replaced by the
// object's own position and the later ones are copied, so (4, 0, 4) appears in neither expected
// line.
TEST(CustomController, LaysTheLineFromItsOwnObjectOverThePathsLaterCorners) {
    struct Case {
        const char* what;
        std::vector<Vec3> corners;
        std::vector<std::tuple<float, float, float>> line;
    };
    const Case cases[] = {
        {"one corner: a point at its own position", {{4, 0, 4}}, {{5, 1, 5}}},
        {"c0, c1, c2: own position, c1, c2",
         {{4, 0, 4}, {6, 0, 8}, {7, 0, 9}},
         {{5, 1, 5}, {6, 0, 8}, {7, 0, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuideWorld w;
        // Set before the step, because the controller asks for its path during the step.
        w.nav.answer = c.corners;
        w.rt->step(0.02);
        EXPECT_EQ(points(*w.line), c.line);
    }
}

// One world is taken through a row of states, and each part relies on the line left by the one
// before. The order of the parts matters.
TEST(CustomController, FollowsAMovingTargetAndKeepsTheLastLineWhenThereIsNoPathOrItIsOff) {
    GuideWorld w;
    w.nav.answer = {{4, 0, 4}, {6, 0, 8}};
    w.target->transform().set_position({6, 0, 8});
    w.rt->step(0.02);
    w.target->transform().set_position({7, 0, 9});
    w.rt->step(0.02);
    // Two steps, two questions: the destination is asked for anew in each step, not just once at
    // the start.
    ASSERT_EQ(w.nav.asked_to.size(), 2u);
    EXPECT_EQ(w.nav.asked_to[1].x, 7);
    // No path now: the line shows what it showed.
    w.nav.answer.clear();
    w.target->transform().set_position({1, 0, 1});
    w.rt->step(0.02);
    EXPECT_THAT(points(*w.line), ElementsAre(std::tuple{5.f, 1.f, 5.f}, std::tuple{6.f, 0.f, 8.f}));
    // Off: no more questions, the line frozen, whatever the target and the path do.
    w.guide->IsDrawPath = false;
    // These corners would give a line of three points, so a controller that still drew would be
    // noticed.
    w.nav.answer = {{0, 0, 0}, {3, 0, 3}, {2, 0, 2}};
    w.target->transform().set_position({2, 0, 2});
    const std::size_t asked = w.nav.asked_to.size();
    w.rt->step(0.02);
    EXPECT_EQ(w.nav.asked_to.size(), asked);
    EXPECT_THAT(points(*w.line), ElementsAre(std::tuple{5.f, 1.f, 5.f}, std::tuple{6.f, 0.f, 8.f}));
    // Missing designer values are nothing to draw, not a crash.
    w.guide->IsDrawPath = true;
    w.guide->target = {};
    w.rt->step(0.02);
    // The target is put back so that the missing agent is the one thing wrong in the next step.
    w.guide->target = w.target;
    w.guide->navaAgent = {};
    w.rt->step(0.02);
    // `asked` still holds the count from before the line was turned off, so this covers both steps
    // with a missing value too.
    EXPECT_EQ(w.nav.asked_to.size(), asked);
    EXPECT_THAT(w.headless.log.lines(), ::testing::IsEmpty());
}

}  // namespace
