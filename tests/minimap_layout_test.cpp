// The HUD map's arithmetic: world to map north up, pips kept on the rim, rooms clipped to the
// area shown, footprints of turned floors, the player's facing and the doorways' openings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "host/render/minimap_layout.hpp"

namespace {

using host::Quat;
using host::Rect;
using host::Vec3;
namespace render = host::render;

// Infinity passes a plain "greater than zero" check and NaN makes every ordering comparison false,
// so a size test written either way round can miss one of them. The tables below feed in both.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The tolerance of 1e-3 absorbs float rounding and the shortened thirds in the tables, such as
// 113.333 for 340/3. EXPECT rather than ASSERT lets all four sides be reported for a row, and what
// names that row.
void expect_near(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3) << what;
}

// The shipped house's map: 26 m by 18 m around the house, in 260 x 180 pixels at (100, 50), so
// one metre is ten pixels and the numbers read back easily.
class HouseMap : public ::testing::Test {
protected:
    // The optional is dereferenced without a check, which holds because both rectangles have
    // finite, positive sizes. Both axes give the same scale, 260 / 26 = 180 / 18 = 10, and each
    // test gets a fresh fixture and so a fresh frame.
    render::MapFrame frame = *render::map_frame({-13, -9, 26, 18}, {100, 50, 260, 180});
};

// Either rectangle alone is enough to refuse a frame. The NaN area has good sizes and a bad x, so
// looking at width and height only would not be enough.
TEST(MiniMapFrame, AnAreaOrRectangleWithoutSizeGivesNoFrame) {
    const Rect good_area{-13, -9, 26, 18}, good_window{0, 0, 100, 100};
    struct Case {
        const char* what;
        Rect area, window;
        bool drawn;
    } cases[] = {
        {"both sized", good_area, good_window, true},
        {"area of no width", {0, 0, 0, 5}, good_window, false},
        {"area of negative depth", {0, 0, 5, -1}, good_window, false},
        {"area not a number", {nan, 0, 5, 5}, good_window, false},
        {"area of endless width", {0, 0, inf, 5}, good_window, false},
        {"window of no height", good_area, {0, 0, 100, 0}, false},
        {"window not a number", good_area, {0, 0, nan, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::map_frame(c.area, c.window).has_value(), c.drawn) << c.what;
}

// The map's rectangle is in canvas units with y up, the window's has y down, so tops are matched
// with tops. On the HUD the map's top is 660 + 250 = 910, which is 170 below 1080, and 170 * 2/3 =
// 113.333. On the panel the map starts 20 units from the left, giving 50 + 20 * 0.5 = 60, and its
// top at 400 is the panel's own, giving 500.
TEST(MiniMapPlace, TheMapsRectangleCountsLikeAWidgetsAndNoSizeIsTheWholeWidget) {
    // The HUD (1920 x 1080 canvas units) in a 1280 x 720 window, and a panel moved by the layout.
    const Rect hud{0, 0, 1920, 1080}, hud_window{0, 0, 1280, 720};
    const Rect panel{100, 100, 400, 300}, panel_window{50, 500, 200, 150};
    struct Case {
        const char* what;
        Rect widget, window, map;
        float scale;
        Rect placed;
    } cases[] = {
        {"the house's corner of the HUD",
         hud,
         hud_window,
         {1530, 660, 360, 250},
         2.0f / 3,
         {1020, 113.333f, 240, 166.667f}},
        {"the whole HUD", hud, hud_window, {}, 2.0f / 3, hud_window},
        {"no width: the whole widget", panel, panel_window, {120, 120, 0, 50}, 0.5f, panel_window},
        {"on a panel the layout moved",
         panel,
         panel_window,
         {120, 300, 100, 100},
         0.5f,
         {60, 500, 50, 50}},
    };
    for (const Case& c : cases)
        expect_near(render::map_window_rect(c.window, c.widget, c.scale, c.map), c.placed, c.what);
}

// Depth is flipped because z grows northwards and window y grows downwards: x goes to 100 + (x +
// 13) * 10 and z to 50 + (9 - z) * 10. The kitchen at (8, -4) thus lands on (310, 180). Nothing is
// clamped here: x = 30 gives 530, well past the map's right edge at 360.
TEST_F(HouseMap, NorthIsUpAndEastIsRight) {
    struct Case {
        const char* what;
        float x, z;
        float px, py;
    } cases[] = {
        {"south-west corner", -13, -9, 100, 230},
        {"north-east corner", 13, 9, 360, 50},
        {"the house's middle", 0, 0, 230, 140},
        {"the front door (south)", 0, -8, 230, 220},
        {"the kitchen (east, south of the middle)", 8, -4, 310, 180},
        {"the kid's room (west, north)", -8, 5.5f, 150, 85},
        {"outside, far east", 30, 0, 530, 140},
    };
    for (const Case& c : cases) {
        const auto p = render::world_to_map(frame, c.x, c.z);
        EXPECT_NEAR(p.x, c.px, 1e-3) << c.what;
        EXPECT_NEAR(p.y, c.py, 1e-3) << c.what;
    }
    // Width and depth share one scale in this frame, so this does not tell which axis the result
    // is taken from.
    EXPECT_FLOAT_EQ(render::pixels_per_metre(frame), 10);
}

// With an inset of 4 a pip's centre stays within 104 to 356 across and 54 to 226 down, each axis
// clamped by itself. The rim flag follows the clamping, not the area: x = 12.8 is inside the area
// but maps to 358, so it is pulled to 356 and flagged. Infinity clamps like any far point, while
// NaN has no direction and gives no place.
TEST_F(HouseMap, APipOutsideTheAreaSitsOnTheRimAndKeepsTheAxisThatIsInRange) {
    constexpr float inset = 4;
    struct Case {
        const char* what;
        float x, z;
        std::optional<render::PipPlace> place;
    } cases[] = {
        {"inside", 8, -4, render::PipPlace{{310, 180}, false}},
        {"inside, near the rim", 12.8f, 0, render::PipPlace{{356, 140}, true}},
        {"the washing line, due south of the parent washroom", -8, -12.6f,
         render::PipPlace{{150, 226}, true}},
        {"far north-east: the corner", 100, 100, render::PipPlace{{356, 54}, true}},
        {"far west", -40, 2, render::PipPlace{{104, 120}, true}},
        {"endlessly east", inf, 0, render::PipPlace{{356, 140}, true}},
        {"endlessly south", 0, -inf, render::PipPlace{{230, 226}, true}},
        {"x not a number", nan, 0, std::nullopt},
        {"z not a number", 0, nan, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = render::pip_place(frame, c.x, c.z, inset);
        // This must come before the dereferences below: once both sides agree, testing got alone
        // also covers c.place.
        ASSERT_EQ(got.has_value(), c.place.has_value()) << c.what;
        if (!got) continue;
        EXPECT_NEAR(got->at.x, c.place->at.x, 1e-3) << c.what;
        EXPECT_NEAR(got->at.y, c.place->at.y, 1e-3) << c.what;
        EXPECT_EQ(got->on_rim, c.place->on_rim) << c.what;
    }
}

// Half the map is 130 by 90 pixels, so an inset of 1000 would put the lower bound above the upper
// one; it has to stop at the middle, (230, 140). A negative inset used as it stands would let the
// pip out to 365, so it counts as zero, and so does NaN.
TEST_F(HouseMap, AnInsetPastTheMiddleKeepsPipsInTheMiddleAndANegativeOneAtTheEdge) {
    struct Case {
        float inset;
        float x, z;
        float px, py;
    } cases[] = {
        {1000, -40, 40, 230, 140},  // wider than the map: its middle, not a range turned over
        {nan, 40, 0, 360, 140},     // no inset: the very edge
        {-5, 40, 0, 360, 140},
    };
    for (const Case& c : cases) {
        const auto got = render::pip_place(frame, c.x, c.z, c.inset);
        ASSERT_TRUE(got) << c.inset;
        EXPECT_NEAR(got->at.x, c.px, 1e-3) << c.inset;
        EXPECT_NEAR(got->at.y, c.py, 1e-3) << c.inset;
    }
}

// The result is the overlap in world metres, not pixels. The porch spans z from -12 to -8 and the
// area starts at -9, so one metre of depth is left. An overlap of zero width, as when a room only
// touches the edge, counts as outside.
TEST_F(HouseMap, RoomsAreClippedToTheAreaAndThoseOutsideItLeftOut) {
    struct Case {
        const char* what;
        Rect world;
        std::optional<Rect> clipped;
    } cases[] = {
        {"the kitchen, inside", {4, -8, 8, 8}, Rect{4, -8, 8, 8}},
        {"the ground, around everything", {-30, -30, 60, 60}, Rect{-13, -9, 26, 18}},
        {"the porch, half out south", {-2, -12, 4, 4}, Rect{-2, -9, 4, 1}},
        {"a shed, all out east", {20, 0, 3, 3}, std::nullopt},
        {"touching the east edge only", {13, 0, 3, 3}, std::nullopt},
        {"no size", {0, 0, 0, 3}, std::nullopt},
        {"not a number", {nan, 0, 1, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = render::clip_to_area(frame, c.world);
        ASSERT_EQ(got.has_value(), c.clipped.has_value()) << c.what;
        if (!got) continue;
        // Exact equality works because these rows hold small whole numbers, which floats represent
        // and subtract without rounding.
        EXPECT_EQ(*got, *c.clipped) << c.what;
    }
    // The kitchen on the map: its north-west corner at (4, 0) is the upper-left one.
    expect_near(render::world_rect_to_map(frame, {4, -8, 8, 8}), {270, 140, 80, 80}, "kitchen");
}

// The footprint is the upright rectangle around the turned box, centred on it. Scale counts by its
// size without the sign: 2 * |-2| = 4 wide and 4 * 0.5 = 2 deep around (1, 1) gives {-1, 0, 4, 2}.
// At 45 degrees each half side of 1 adds cos 45 + sin 45 = 1.414 to the reach.
TEST(MiniMapFootprint, AFloorsFootprintIsItsBoxFromAboveTurnedAndScaled) {
    struct Case {
        const char* what;
        Vec3 centre;
        Quat turn;
        Vec3 scale, size;
        std::optional<Rect> footprint;
    } cases[] = {
        {"the kitchen floor", {8, 0.005f, -4}, {}, {1, 1, 1}, {8, 0.01f, 8}, Rect{4, -8, 8, 8}},
        {"a quarter turn swaps its sides",
         {0, 0, 0},
         Quat::euler(0, 90, 0),
         {1, 1, 1},
         {4, 0.01f, 2},
         Rect{-1, -2, 2, 4}},
        {"scaled, and mirrored by a negative scale",
         {1, 0, 1},
         {},
         {-2, 1, 0.5f},
         {2, 0.01f, 4},
         Rect{-1, 0, 4, 2}},
        {"an eighth turn: the square around it",
         {0, 0, 0},
         Quat::euler(0, 45, 0),
         {1, 1, 1},
         {2, 0, 2},
         Rect{-std::sqrt(2.0f), -std::sqrt(2.0f), 2 * std::sqrt(2.0f), 2 * std::sqrt(2.0f)}},
        {"a position not a number", {nan, 0, 0}, {}, {1, 1, 1}, {1, 1, 1}, std::nullopt},
        {"a size not finite", {0, 0, 0}, {}, {1, 1, 1}, {inf, 1, 1}, std::nullopt},
        {"a rotation not a number", {0, 0, 0}, {nan, 0, 0, 1}, {1, 1, 1}, {1, 1, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = render::box_footprint(c.centre, c.turn, c.scale, c.size);
        ASSERT_EQ(got.has_value(), c.footprint.has_value()) << c.what;
        if (!got) continue;
        expect_near(*got, *c.footprint, c.what);
    }
}

// Unturned means facing +z, which is up on the map and so -1 in y. The result keeps unit length: a
// 30 degree lean shortens the level part to about 0.87, yet (0, -1) is still expected. Looking
// straight down leaves no level direction to scale up, hence no facing.
TEST(MiniMapFacing, ThePlayersFacingPointsTheSameWayOnTheMap) {
    struct Case {
        const char* what;
        Quat turn;
        std::optional<render::MapPoint> ahead;  // window axes: y runs down
    } cases[] = {
        {"north", {}, render::MapPoint{0, -1}},
        {"east", Quat::euler(0, 90, 0), render::MapPoint{1, 0}},
        {"south", Quat::euler(0, 180, 0), render::MapPoint{0, 1}},
        {"west", Quat::euler(0, 270, 0), render::MapPoint{-1, 0}},
        {"north, leaning forward", Quat::euler(30, 0, 0), render::MapPoint{0, -1}},
        {"a rotation of no length: unturned", {0, 0, 0, 0}, render::MapPoint{0, -1}},
        {"looking straight down", Quat::euler(90, 0, 0), std::nullopt},
        {"not a number", {0, nan, 0, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = render::map_facing(c.turn);
        ASSERT_EQ(got.has_value(), c.ahead.has_value()) << c.what;
        if (!got) continue;
        EXPECT_NEAR(got->x, c.ahead->x, 1e-4) << c.what;
        EXPECT_NEAR(got->y, c.ahead->y, 1e-4) << c.what;
    }
}

TEST(MiniMapDoorways, AnOpeningLiesAcrossThePassageBetweenItsSides) {
    struct Case {
        const char* what;
        Vec3 centre;
        std::optional<Vec3> a, b;
        Rect opening;
    } cases[] = {
        {"in the hall's east wall: passage east-west",
         {4, 0, -4},
         Vec3{3, 0, -4},
         Vec3{5, 0, -4},
         {3.75f, -4.7f, 0.5f, 1.4f}},
        {"the front door: passage north-south",
         {0, 0, -8},
         Vec3{0, 0, -7},
         Vec3{0, 0, -9},
         {-0.7f, -8.25f, 1.4f, 0.5f}},
        {"no sides: a square", {1, 0, 1}, std::nullopt, std::nullopt, {0.3f, 0.3f, 1.4f, 1.4f}},
        {"one side only: a square",
         {1, 0, 1},
         Vec3{0, 0, 1},
         std::nullopt,
         {0.3f, 0.3f, 1.4f, 1.4f}},
        {"sides in one place: a square",
         {1, 0, 1},
         Vec3{1, 0, 1},
         Vec3{1, 2, 1},
         {0.3f, 0.3f, 1.4f, 1.4f}},
    };
    for (const Case& c : cases) {
        expect_near(render::doorway_opening(c.centre, c.a, c.b, 1.4f, 0.5f), c.opening, c.what);
    }
}

}  // namespace
