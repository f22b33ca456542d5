// The camera in the shipped house: the player walks through the hall into every room and turns
// the camera right round at each stop, and the camera never ends up with a wall between it and
// the player's head.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/step_applier.hpp"
#include "app/walk.hpp"
#include "host/packages/third_person_camera.hpp"
#include "host/packages/third_person_controller.hpp"
#include "tests/shipped_game.hpp"

namespace {

// Plays the shipped game frame by frame and, after each frame, casts a ray from the camera to the
// point it looks at. SetUp opens the game, clicks the story away and finds the player and the
// camera rig that its controller names. Time moves on only through frame(), so walking, turning
// and plain waiting are all checked alike. A blocked ray does not fail the test on the spot: it is
// counted, and the first one is kept with the place where it happened for the final message.
class HouseCamera : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = host_test::open_shipped_game(dir, 1, error);
        ASSERT_TRUE(game) << error;
        host::Runtime& rt = game->runtime();
        seconds(0.5);
        ASSERT_EQ(apply(app::steps::Click{"Canvas/Story/Ok"}), std::nullopt);
        seconds(0.5);
        player = app::find_player(rt);
        ASSERT_NE(player, nullptr);
        const auto* walker = player->get_component<host::ThirdPersonController>();
        ASSERT_NE(walker, nullptr);
        ASSERT_NE(walker->camera.get(), nullptr);
        rig = walker->camera.get()->get_component<host::ThirdPersonCamera>();
        ASSERT_NE(rig, nullptr);
    }

    std::optional<std::string> apply(const app::Action& a) {
        return app::apply_step(a, game->runtime(), game->platform());
    }
    void frame() {
        game->runtime().step(frame_time);
        check_sight();
    }
    void seconds(double s) {
        // Adding a half rounds to the nearest whole frame: 0.5 s / 0.02 s gives 25, even if the
        // division lands a hair below it.
        for (int i = 0; i < static_cast<int>(s / frame_time + 0.5); ++i)
            frame();
    }

    /// Nothing but the player on the ray from the camera to the point the rig looks at.
    void check_sight() {
        // SetUp runs frames before it has found the player and the rig, so until both are set
        // there is nothing to check.
        if (!rig || !player) return;
        host::PhysicsWorld* world = game->runtime().platform().physics;
        ASSERT_NE(world, nullptr);
        const host::Vec3 eye = rig->object().transform().position();
        host::RayHit hit;
        if (world->ray_cast(eye, rig->focus(), player, hit)) {
            // Counts frames, not walls: one wall in the way for ten frames adds ten.
            ++blocked;
            if (first_blocked.empty())
                first_blocked = where + ": " + hit.collider.get()->object().path() + " at " +
                                std::to_string(hit.distance) + " m from the camera";
        }
    }

    void walk_to(const std::string& path, double within) {
        where = "walking to " + path;
        app::steps::WalkTo to{path, {within, std::to_string(within)}, {20, "20"}, false};
        ASSERT_EQ(app::Walk::problem(to, game->runtime()), std::nullopt) << path;
        app::Walk walk(to, game->runtime().clock().real_time());
        std::string why;
        // steer() sets up the next move and frame() carries it out, so the two must alternate. A
        // failed walk ends only this helper; the test that called it goes on.
        while (true) {
            const auto state = walk.steer(game->runtime(), why);
            if (state == app::Walk::State::arrived) break;
            ASSERT_NE(state, app::Walk::State::failed) << why;
            frame();
        }
    }

    /// A whole turn of the camera to the right, then a look up and a look down.
    void look_round(const std::string& at) {
        host::Input& input = game->runtime().input();
        where = "turning round at " + at;
        input.set_axis(host::ThirdPersonCamera::yaw_axis, 1);
        // The orbit speed is in degrees per second, so 360 / speed is one full turn: 3 s at a
        // speed of 120. The axis holds its value until set again, hence the reset to 0 afterwards.
        seconds(360 / rig->orbit_speed);
        input.set_axis(host::ThirdPersonCamera::yaw_axis, 0);
        for (const float tilt : {-1.0f, 1.0f}) {
            input.set_axis(host::ThirdPersonCamera::pitch_axis, tilt);
            seconds(1);
        }
        input.set_axis(host::ThirdPersonCamera::pitch_axis, 0);
    }

    static constexpr double frame_time = 0.02;
    host_test::TempDir dir;
    std::unique_ptr<app::GameAssembly> game;
    host::Object* player = nullptr;
    host::ThirdPersonCamera* rig = nullptr;
    std::string where = "starting";
    int blocked = 0;
    std::string first_blocked;
};

TEST_F(HouseCamera, TheChoreStartsWithTheCameraBehindThePlayer) {
    EXPECT_FLOAT_EQ(rig->pitch, rig->start_pitch);
    const host::Vec3 facing = player->transform().rotation().rotate({0, 0, 1});
    // The remainder folds the difference into -180 to 180, so a yaw of 359.5 against a heading of
    // 0.2 counts as -0.7 degrees, not 359.3.
    EXPECT_NEAR(std::remainder(rig->yaw - host::heading_of(facing), 360.0f), 0, 1.0f);
}

TEST_F(HouseCamera, NoWallComesBetweenTheCameraAndThePlayerInAnyRoom) {
    look_round("the start");
    for (const char* room : {"KidRoom", "KidWashroom", "ParentWashroom", "ParentRoom", "BabyRoom",
                             "BabyWashroom", "Kitchen", "FrontDoor"}) {
        const std::string door = std::string("House/Doorways/") + room;
        // Going by the hall side both on the way in and on the way out takes the player through
        // the doorway itself, and starts the walk to the next room from the hall.
        walk_to(door + "/HallSide", 0.4);
        walk_to(door + "/RoomSide", 0.4);
        look_round(door + "/RoomSide");
        walk_to(door + "/HallSide", 0.4);
    }
    EXPECT_EQ(blocked, 0) << first_blocked;
}

}  // namespace
