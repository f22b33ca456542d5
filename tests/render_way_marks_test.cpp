// Where the way-finding marks land: a target marker's point on the window, or the edge arrow that
// points to it when it is off to a side or behind the camera; and the floor ring's band.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/packages/floor_ring.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/matrices.hpp"
#include "host/render/way_marks.hpp"
#include "host/render/world_pass.hpp"
#include "host/runtime.hpp"

namespace {

namespace render = host::render;
using host::Vec3;

constexpr float width = 1280, height = 720, margin = render::edge_margin;
constexpr float pi = std::numbers::pi_v<float>;

/// A camera at the origin looking along +z, as the world sees forward, 60 degrees high.
render::Mat4 camera_at_origin() {
    // The view reaches tan 30 = 0.577 up and 1.026 sideways per unit of distance. The cases below
    // are on or off screen by these numbers: {20, 0, 5} lands at 20 / 5.13 = 3.9, far beyond the
    // edge at 1.
    return render::perspective(60, width / height, render::near_plane, render::far_plane) *
           render::view_matrix({0, 0, 0}, host::Quat{});
}

TEST(WayMarks, AMarkerShowsWhereItsPointIsOrAtTheEdgeTowardsIt) {
    enum class Where { on_screen, left, right, top, bottom };
    // Angles are in the window's sense, with y growing downwards: 0 points right, pi / 2 down, -pi
    // / 2 up and pi left. A point straight behind has no side to prefer and goes to the bottom,
    // and so does the eye itself, which has no direction at all.
    struct Case {
        const char* what;
        Vec3 point;
        Where where;
        float angle;  // of the edge arrow; unused on screen
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, Where::on_screen, 0},
        {"ahead, up and to the right", {2, 1, 10}, Where::on_screen, 0},
        {"far to the right", {20, 0, 5}, Where::right, 0},
        {"far to the left", {-20, 0, 5}, Where::left, pi},
        {"high above", {0, 50, 5}, Where::top, -pi / 2},
        {"straight behind", {0, 0, -10}, Where::bottom, pi / 2},
        {"behind, to the left", {-6, 0, -10}, Where::left, pi},
        {"behind, to the right", {6, 0, -10}, Where::right, 0},
        {"behind and above, to the right", {6, 8, -10}, Where::bottom, 0},
        {"at the eye itself", {0, 0, 0}, Where::bottom, pi / 2},
    };
    const render::Mat4 vp = camera_at_origin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const render::MarkerPlacement at = render::place_marker(vp, c.point, width, height, margin);
        // At the eye the clip w is 0, and dividing by it unguarded would give infinities or NaN.
        // The checks below make sense for finite numbers alone.
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.angle));
        EXPECT_EQ(at.on_screen, c.where == Where::on_screen);
        // An arrow sits exactly on the margin line of its edge. Its position along that edge is
        // checked after the switch.
        switch (c.where) {
            case Where::on_screen:
                EXPECT_GE(at.x, 0);
                EXPECT_LE(at.x, width);
                EXPECT_GE(at.y, 0);
                EXPECT_LE(at.y, height);
                break;
            case Where::left:
                EXPECT_FLOAT_EQ(at.x, margin);
                break;
            case Where::right:
                EXPECT_FLOAT_EQ(at.x, width - margin);
                break;
            case Where::top:
                EXPECT_FLOAT_EQ(at.y, margin);
                break;
            case Where::bottom:
                EXPECT_FLOAT_EQ(at.y, height - margin);
                break;
        }
        if (c.where == Where::on_screen) continue;
        // Straight out to a side: level with the window's middle, pointing that way; behind,
        // never in the upper half, where the view ahead is.
        EXPECT_GE(at.y, margin);
        EXPECT_LE(at.y, height - margin);
        // This holds even for the point behind and above, whose height would otherwise pull the
        // arrow up.
        if (c.point.z < 0) {
            EXPECT_GE(at.y, height / 2);
        }
        if (c.point.y == 0 && c.point.x != 0) {
            EXPECT_NEAR(at.y, height / 2, 1);
        }
        // The side of the window is the side of the point, whether it is ahead or behind.
        if (c.point.x > 0) {
            // Dividing by the negative w of a point behind mirrors it: {6, 0, -10} would come out
            // at x -0.58, on the left and even within the window. The placement has to undo this.
            EXPECT_GT(at.x, width / 2);
        }
        if (c.point.x < 0) {
            EXPECT_LT(at.x, width / 2);
        }
        if (c.where == Where::left || c.where == Where::right) {
            // Comparing cosines makes pi and -pi the same direction. The tolerance allows an arrow
            // to lean up to about 49 degrees from straight sideways.
            EXPECT_NEAR(std::cos(at.angle), std::cos(c.angle), 0.35f);
        } else if (c.point.x == 0) {
            // With x 0 the arrow must point straight up or down. A point that reaches the bottom
            // edge with some x has its angle left unchecked.
            EXPECT_NEAR(at.angle, c.angle, 1e-3f);
        }
    }
}

TEST(WayMarks, APointOnScreenLandsOnItsPixelAndMovesWithIt) {
    const render::Mat4 vp = camera_at_origin();
    // The margin is left to its default here, as the points are well inside the window.
    const render::MarkerPlacement centre = render::place_marker(vp, {0, 0, 10}, width, height);
    EXPECT_NEAR(centre.x, width / 2, 0.01f);
    EXPECT_NEAR(centre.y, height / 2, 0.01f);
    // Up and to the right in the world is up (a smaller y) and to the right in the window.
    const render::MarkerPlacement up_right = render::place_marker(vp, {2, 1, 10}, width, height);
    // The point should land near (765, 298): it is 2 / 10.26 = 0.19 of the half width right of the
    // middle and 1 / 5.77 = 0.17 of the half height above it.
    EXPECT_GT(up_right.x, centre.x);
    EXPECT_LT(up_right.y, centre.y);
}

TEST(WayMarks, APointThatIsNoNumberStillLandsOnTheWindowsEdge) {
    const render::Mat4 vp = camera_at_origin();
    const float nan = std::nanf("");
    // One NaN coordinate can spoil the whole projected point, since NaN times 0 is still NaN.
    // Comparisons with NaN are false, so a range check written the wrong way round would take it
    // as on screen.
    const render::MarkerPlacement at = render::place_marker(vp, {nan, 0, 5}, width, height);
    EXPECT_FALSE(at.on_screen);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.angle));
}

TEST(WayMarks, AWindowSmallerThanTheMarginsKeepsTheArrowInside) {
    const render::Mat4 vp = camera_at_origin();
    // When the margins meet or cross, the lower limit of the allowed range is no longer below the
    // upper one, so limiting the arrow to it needs a case of its own.
    const render::MarkerPlacement at = render::place_marker(vp, {20, 0, 5}, 40, 30, margin);
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x, 40);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.y, 30);
}

class FloorRingBand : public ::testing::Test {
protected:
    // The ring belongs to an object made in the runtime, and the returned reference lets each test
    // set the sizes before building the band.
    host::FloorRing& ring(Vec3 at) {
        host::Object& o = rt.create_object("Spot");
        o.transform().set_local_position(at);
        return o.add_component<host::FloorRing>();
    }
    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
    std::vector<render::RibbonVertex> band;
};

TEST_F(FloorRingBand, LiesFlatOnItsFloorUnderTheSpotBetweenItsRadii) {
    // The spot's height of 1 differs from the floor's 0.25 on purpose: the band takes x and z from
    // the object but its height from the ring's floor, plus a small lift.
    host::FloorRing& r = ring({3, 1, -2});
    r.radius = 0.6f;
    r.width = 0.1f;
    r.floor = 0.25f;
    render::build_floor_ring(r, band);
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(band.size() % 3, 0u);
    for (const render::RibbonVertex& v : band) {
        EXPECT_FLOAT_EQ(v.position[1], 0.25f + render::ring_lift);
        // The distance is measured on the floor from the spot's centre at x 3, z -2. The radius is
        // the outer edge and the width goes inwards, which gives 0.6 - 0.1 = 0.5 for the inner
        // one.
        const float d = std::hypot(v.position[0] - 3, v.position[2] + 2);
        EXPECT_GE(d, 0.5f - 1e-4f);
        EXPECT_LE(d, 0.6f + 1e-4f);
    }
}

TEST_F(FloorRingBand, NothingIsBuiltForARingOfNoSizeOrNoNumbers) {
    struct Case {
        const char* what;
        float radius, width, floor;
    };
    // A vertex computed from any of these would be NaN, infinite or part of a ring with no area,
    // so the band must stay empty.
    const Case cases[] = {
        {"no radius", 0, 0.1f, 0},
        {"a radius that is no number", std::nanf(""), 0.1f, 0},
        {"an endless radius", INFINITY, 0.1f, 0},
        {"a floor that is no number", 0.6f, 0.1f, std::nanf("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::FloorRing& r = ring({0, 0, 0});
        r.radius = c.radius;
        r.width = c.width;
        r.floor = c.floor;
        // Emptied before each build, so that a failing case does not make the next one fail too.
        band.clear();
        render::build_floor_ring(r, band);
        EXPECT_TRUE(band.empty());
    }
}

TEST_F(FloorRingBand, ABandWiderThanTheRingFillsItToTheCentre) {
    host::FloorRing& r = ring({0, 0, 0});
    r.radius = 0.5f;
    // The inner radius would be 0.5 - 2 = -1.5, and its vertices would land 1.5 away on the
    // opposite side, outside the ring. It has to stop at 0, which turns the band into a full disc.
    r.width = 2;
    render::build_floor_ring(r, band);
    ASSERT_FALSE(band.empty());
    for (const render::RibbonVertex& v : band)
        EXPECT_LE(std::hypot(v.position[0], v.position[2]), 0.5f + 1e-4f);
}

}  // namespace
