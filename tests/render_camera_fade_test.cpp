// What the frame draws faded: renderers whose box the camera's line of sight to the player
// passes through, never the player's own.
#include <gtest/gtest.h>

#include <vector>

#include "host/packages/third_person_camera.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/camera_fade.hpp"
#include "host/render/world_batches.hpp"
#include "host/runtime.hpp"

namespace {

namespace render = host::render;
using host::Vec3;

// Each test gets its own runtime, so boxes from one case never reach another. The tests look only
// at the geometry and the batches built from it, with no window needed.
class CameraFade : public ::testing::Test {
protected:
    // The runtime creates the object, and the returned reference is to its renderer. With a
    // parent, `at` is local to that parent.
    host::Renderer& box(Vec3 at, Vec3 size, float yaw = 0, host::Object* parent = nullptr) {
        host::Object& o = rt.create_object("Box", parent);
        o.transform().set_local_position(at);
        o.transform().set_local_rotation(host::Quat::euler(0, yaw, 0));
        auto& r = o.add_component<host::Renderer>();
        r.size = size;
        r.shared_materials = {&solid};
        return r;
    }
    // Declared before `rt`, which is built from it and must be destroyed first.
    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
    host::Material solid{"Solid", {1, 1, 1, 1}};
};

TEST_F(CameraFade, ASegmentCrossesABoxOnlyWhereItPassesThroughIt) {
    struct Case {
        const char* what;
        Vec3 at, size;
        float yaw;
        bool crosses;
    };
    // The segment runs along z at x 0, y 1, so a box is crossed only if it spans that x and y
    // somewhere between z -5 and 0. Yaw 0 at x 2 with width 6 covers x -1 to 5 and is hit; yaw 90
    // leaves about 1.9 to 2.1 and misses.
    const Vec3 from{0, 1, -5}, to{0, 1, 0};
    for (const Case& c : {
             Case{"a wall across the way", {0, 1, -2}, {4, 3, 0.2f}, 0, true},
             Case{"a wall beside the way", {3, 1, -2}, {4, 3, 0.2f}, 0, false},
             Case{"a wall below the way", {0, -1, -2}, {4, 1, 0.2f}, 0, false},
             Case{"beyond the player", {0, 1, 2}, {4, 3, 0.2f}, 0, false},
             Case{"behind the camera", {0, 1, -7}, {4, 3, 0.2f}, 0, false},
             Case{"beside but turned into the way", {2, 1, -2}, {6, 3, 0.2f}, 0, true},
             Case{"the same turned along the way", {2, 1, -2}, {6, 3, 0.2f}, 90, false},
             Case{"a flat panel across the way", {0, 1, -2}, {4, 3, 0}, 0, true},
         }) {
        // Earlier boxes stay in the runtime, but `crosses` is handed only this one.
        const host::Renderer& r = box(c.at, c.size, c.yaw);
        EXPECT_EQ(render::crosses(r, from, to), c.crosses) << c.what;
    }
}

TEST_F(CameraFade, WhatCoversThePlayerIsDrawnFadedAndThePlayerNever) {
    host::Object& player = rt.create_object("Player");
    host::Object& cam = rt.create_object("Camera");
    cam.add_component<host::Camera>();
    auto& rig = cam.add_component<host::ThirdPersonCamera>();
    rig.target = &player;
    rig.height = 1;
    cam.transform().set_local_position({0, 1, -5});
    const host::Renderer& wall = box({0, 1, -2}, {4, 3, 0.2f});
    box({3, 1, -2}, {1, 3, 0.2f});                    // beside the sight: drawn as it is
    // It spans z -0.8 to -0.2, right on the sight line, so only its parent can keep it from
    // fading.
    box({0, 1, -0.5f}, {0.6f, 2, 0.6f}, 0, &player);  // the player's body, in its own way
    const auto sight = render::sight_of(*cam.get_component<host::Camera>());
    ASSERT_TRUE(sight);
    std::vector<const host::Renderer*> list;
    for (const host::Renderer* r : rt.find_all<host::Renderer>())
        list.push_back(r);
    render::WorldBatches b;
    render::build_world_batches(list, sight->from, b, &*sight);
    ASSERT_EQ(b.instances.size(), 3u);
    int faded = 0;
    for (const render::InstanceRun& run : b.runs)
        if (run.translucent) faded += run.count;
    EXPECT_EQ(faded, 1);
    // The faded instance is expected last, after the opaque ones.
    EXPECT_FLOAT_EQ(b.instances.back().colour[3], render::faded_alpha);
    // Element 11 holds the z position: -2 for the wall, -0.5 for the player's body.
    EXPECT_FLOAT_EQ(b.instances.back().rows[11], wall.object().transform().position().z);

    rig.target = {};  // a rig with nothing to keep in sight fades nothing
    EXPECT_FALSE(render::sight_of(*cam.get_component<host::Camera>()));
}

}  // namespace
