// The drawing's parts that need no OpenGL: camera matrices and the world's handedness, the unit
// shapes, the materials' compositing, the instances' order, text laid out with FreeType and the
// interface's fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/components/widgets.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/colours.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/render/interface_batch.hpp"
#include "host/render/matrices.hpp"
#include "host/render/shape_meshes.hpp"
#include "host/render/text_layout.hpp"
#include "host/render/world_batches.hpp"
#include "host/runtime.hpp"

namespace {

using host::Color;
using host::Quat;
using host::Rect;
using host::Vec3;
namespace render = host::render;

// Checks that the matrices agree with the world's axes: forward is +z, right is +x and a positive
// yaw turns right. Each case projects a point straight ahead, which must land in the middle, and
// one a unit to its right, which must land at a positive x. The second point is what would show a
// mirrored image; the middle looks the same either way.
TEST(RenderMatrices, TheCameraSeesItsOwnForwardAsTheMiddleAndItsRightAsTheRight) {
    // After a yaw of 90 the camera looks along +x and its right is -z, so {5, 0, -1} is five ahead
    // and one to the right. A pitch of 90 looks straight down from y 10 and leaves the right at
    // +x.
    struct Case {
        const char* what;
        Vec3 eye;
        Quat turn;
        Vec3 ahead, right_of_it;
    } cases[] = {
        {"unturned", {0, 0, 0}, {}, {0, 0, 5}, {1, 0, 5}},
        {"moved", {3, 2, -4}, {}, {3, 2, 1}, {4, 2, 1}},
        {"turned right 90", {0, 0, 0}, Quat::euler(0, 90, 0), {5, 0, 0}, {5, 0, -1}},
        {"looking down", {0, 10, 0}, Quat::euler(90, 0, 0), {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The right factor acts first: a point goes from the world into the camera's space, and
        // from there into clip space. Swapping the two would move and turn points that are already
        // projected.
        const auto vp =
            render::perspective(60, 16.0f / 9, 0.1f, 100) * render::view_matrix(c.eye, c.turn);
        const Vec3 mid = render::project(vp, c.ahead), right = render::project(vp, c.right_of_it);
        EXPECT_NEAR(mid.x, 0, 1e-4) << c.what;
        EXPECT_NEAR(mid.y, 0, 1e-4) << c.what;
        EXPECT_GT(mid.z, -1) << c.what;  // in front, inside the depth range
        EXPECT_LT(mid.z, 1) << c.what;
        // The limit leaves room for distance. The view's half width is tan 30 x 16/9 = 1.03 per
        // unit of distance, so one unit lands at about 0.19 from five away and at about 0.10 from
        // ten away, in the case looking down.
        EXPECT_GT(right.x, 0.05f) << c.what;
        EXPECT_NEAR(right.y, 0, 1e-4) << c.what;
    }
    // Behind the camera: outside the clip volume (w < 0 flips it past the far plane's side).
    const auto vp = render::perspective(60, 1, 0.1f, 100) * render::view_matrix({}, {});
    // With near 0.1 and far 100 the usual OpenGL depth formula gives -5.21 / -5, about 1.04.
    // Asking for "not below 1" also accepts an infinite or NaN depth, which is just as far
    // outside.
    EXPECT_FALSE(std::fabs(render::project(vp, {0, 0, -5}).z) < 1);
}

TEST(RenderMatrices, TheFieldOfViewIsVerticalAndOddValuesAreKeptSane) {
    // At 90 degrees a point as high as it is far lands on the top edge, whatever the aspect.
    for (float aspect : {1.0f, 2.0f, 0.0f, -3.0f, NAN}) {
        // No view matrix is applied, so the point is in the camera's own space, where forward is
        // -z. Half of 90 degrees has a tangent of 1, which makes y 2 / 2 = 1; the aspect may scale
        // x alone. A zero, negative or NaN aspect has to be replaced before it is used as a
        // divisor, or the matrix would not stay finite.
        const auto p = render::perspective(90, aspect, 0.1f, 100);
        EXPECT_NEAR(render::project(p, {0, 2, -2}).y, 1, 1e-4) << aspect;
        for (float v : p.m)
            EXPECT_TRUE(std::isfinite(v)) << aspect;
    }
    // An angle of 0 has a tangent of 0 and would make the scale infinite, and a NaN would spread
    // into the matrix. The check asks for finite elements and leaves open which angle is used
    // instead.
    for (float fov : {0.0f, -10.0f, 180.0f, 1e9f, NAN})
        for (float v : render::perspective(fov, 1, 0.1f, 100).m)
            EXPECT_TRUE(std::isfinite(v)) << fov;
}

TEST(RenderMatrices, AModelIsScaledThenTurnedThenMoved) {
    // The face at x 0.5 is scaled to 1, turned to (0, 0, -1) and moved to (1, 2, 2). Turning
    // before scaling would miss the stretch along x and end at z 2.5.
    const auto m = render::model_matrix({1, 2, 3}, Quat::euler(0, 90, 0), {2, 1, 1});
    const Vec3 p = render::project(m, {0.5f, 0, 0});  // the unit box's right face
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 2, 1e-5);  // +x turned right by 90 about y points along -z
}

// The shapes must fill the unit box exactly, because an instance's size and scale are multiplied
// onto them: a mesh that fell short would be drawn smaller than its object says.
TEST(RenderShapes, EachShapeFillsItsUnitSizeAndIsWholeTriangles) {
    using S = host::Renderer::Shape;
    // The expected bounds per shape. The plane has no thickness, so both of its y bounds are 0.
    struct Case {
        S shape;
        Vec3 low, high;
    } cases[] = {
        {S::box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {S::mesh, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {S::sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {S::cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {S::plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        const auto tri = render::unit_mesh(c.shape);
        ASSERT_FALSE(tri.empty());
        EXPECT_EQ(tri.size() % 3, 0u);
        // The bounds start inside out, so the first vertex replaces both. The assertion above
        // keeps an empty mesh from reaching this point with these values.
        Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (Vec3 v : tri) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        for (int i = 0; i < 3; ++i) {
            const float l[] = {lo.x, lo.y, lo.z}, h[] = {hi.x, hi.y, hi.z};
            const float el[] = {c.low.x, c.low.y, c.low.z}, eh[] = {c.high.x, c.high.y, c.high.z};
            EXPECT_NEAR(l[i], el[i], 1e-5) << static_cast<int>(c.shape) << " axis " << i;
            EXPECT_NEAR(h[i], eh[i], 1e-5) << static_cast<int>(c.shape) << " axis " << i;
        }
        // The cross product of two edges is twice the triangle's area. A triangle with two equal
        // corners, as a sphere's poles easily produce, has none and would cost work without
        // showing anything.
        std::size_t degenerate = 0;
        for (std::size_t i = 0; i < tri.size(); i += 3)
            if (cross(tri[i + 1] - tri[i], tri[i + 2] - tri[i]).length() < 1e-7f) ++degenerate;
        EXPECT_EQ(degenerate, 0u) << static_cast<int>(c.shape);
    }
}

// Each material is mixed over the result so far by its own alpha a: colour = below x (1 - a) + its
// colour x a, and the alpha grows as below + (1 - below) x a. Null entries are skipped, and a list
// with no material left gives the no-material colour.
TEST(RenderColours, LaterMaterialsAreLaidOverTheBodyByTheirAlpha) {
    host::Material body{"Body", {0.2f, 0.4f, 0.6f, 1}};
    // The alpha here is a placeholder, since the loop sets it for each case. The lists hold
    // pointers, so they see the change, while the expected colours were copied when the table was
    // built.
    host::Material glow{"Glow", {1, 0.85f, 0.2f, 0}};
    host::Material glass{"Glass", {0, 0, 1, 0.5f}};
    // Each channel breaks its range in a different way. NaN and -1 must become 0, and 7 and an
    // alpha of 2 must become 1.
    host::Material wild{"Wild", {NAN, 7, -1, 2}};
    // At alpha 0.75 the glow's red is 0.2 x 0.25 + 1 x 0.75 = 0.8. Over glass at 0.5 the blue is 1
    // x 0.5 + 0.2 x 0.5 = 0.6 and the alpha 0.5 + 0.5 x 0.5 = 0.75; the glass's own alpha does not
    // weaken its colour in the mix.
    struct Case {
        const char* what;
        std::vector<host::Material*> list;
        float glow_alpha;
        Color want;
    } cases[] = {
        {"none", {}, 0, render::no_material_colour},
        {"only missing ones", {nullptr}, 0, render::no_material_colour},
        {"the body alone", {&body}, 0, body.color},
        {"the glow at rest", {&body, &glow}, 0, body.color},
        {"the glow at its height", {&body, &glow}, 0.75f, {0.8f, 0.7375f, 0.3f, 1}},
        {"the glow fallen below zero", {&body, &glow}, -0.4f, body.color},
        {"a translucent body", {&glass}, 0, {0, 0, 1, 0.5f}},
        {"glow over glass", {&glass, &glow}, 0.5f, {0.5f, 0.425f, 0.6f, 0.75f}},
        {"out of range channels", {&wild}, 0, {0, 1, 0, 1}},
        {"a missing body", {nullptr, &body}, 0, body.color},
    };
    for (const Case& c : cases) {
        glow.color.a = c.glow_alpha;
        const Color got = render::composite_materials(c.list);
        EXPECT_NEAR(got.r, c.want.r, 1e-5) << c.what;
        EXPECT_NEAR(got.g, c.want.g, 1e-5) << c.what;
        EXPECT_NEAR(got.b, c.want.b, 1e-5) << c.what;
        EXPECT_NEAR(got.a, c.want.a, 1e-5) << c.what;
    }
}

TEST(RenderColours, PlaceholdersKeepTheirColourAndControlsShowTheirState) {
    // The colour has to depend on the name alone, so that a picture keeps it from one call to the
    // next. The second check shows that the name really takes part.
    EXPECT_EQ(render::placeholder_colour("btn_play"), render::placeholder_colour("btn_play"));
    EXPECT_NE(render::placeholder_colour("btn_play"), render::placeholder_colour("btn_shop"));
    // The edge cases are the empty name and one outside ASCII, whose bytes are above 127. Whatever
    // the name, the channels stay within 0 to 1 and the colour is opaque.
    for (const char* name : {"", "a", "icon_gem", "bg_menu", "ü"}) {
        const Color c = render::placeholder_colour(name);
        for (float v : {c.r, c.g, c.b}) {
            EXPECT_GE(v, 0) << name;
            EXPECT_LE(v, 1) << name;
        }
        EXPECT_EQ(c.a, 1) << name;
    }
    const Color red{1, 0, 0, 1};
    const Color p = render::pressed(red), g = render::greyed(red);
    EXPECT_LT(p.r, red.r);
    // Pure red has a spread of 1 between red and green, so any mixing towards grey makes it
    // smaller.
    EXPECT_LT(g.r - g.g, red.r - red.g);  // less saturated
    EXPECT_LT(g.a, 1);
}

// Builds renderers in a real runtime and collects them in the order they were made, which the
// batches must not depend on. Each test gets a fresh fixture, so the list starts empty.
class RenderWorldBatches : public ::testing::Test {
protected:
    // The list keeps a pointer to the component and the caller gets a reference to the same one,
    // so a test may still change its size or parent before building the batches.
    host::Renderer& renderer(host::Renderer::Shape shape, Vec3 at, host::Material& m) {
        host::Object& o = rt.create_object("R");
        o.transform().set_local_position(at);
        auto& r = o.add_component<host::Renderer>();
        r.shape = shape;
        r.shared_materials = {&m};
        list.push_back(&r);
        return r;
    }
    // The runtime is built from the platform, so the platform is declared first: it is then
    // constructed earlier and destroyed later.
    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
    std::vector<const host::Renderer*> list;
    host::Material solid{"Solid", {1, 1, 1, 1}};
    host::Material glass{"Glass", {1, 1, 1, 0.5f}};
    host::Material gone{"Gone", {1, 1, 1, 0}};
};

// Opaque instances may be grouped by shape, since their order does not change the picture.
// Translucent ones must go from far to near to blend correctly, even where that splits a shape
// into several runs, as the two glass boxes with a sphere between them show.
TEST_F(RenderWorldBatches, OpaqueByShapeThenTranslucentFromFarToNear) {
    using S = host::Renderer::Shape;
    renderer(S::sphere, {0, 0, 1}, solid);
    renderer(S::box, {0, 0, 2}, glass);
    renderer(S::box, {0, 0, 3}, solid);
    renderer(S::box, {0, 0, 9}, glass);
    renderer(S::sphere, {0, 0, 5}, glass);
    renderer(S::sphere, {0, 0, 4}, gone);  // no alpha at all: not drawn
    renderer(S::sphere, {0, 0, 7}, solid);
    render::WorldBatches b;
    // The second pass reuses the same batches object. Lists that were not emptied first would hold
    // 12 instances instead of 6.
    for (int frame = 0; frame < 2; ++frame) {  // the same again from the kept lists
        render::build_world_batches(list, {0, 0, 0}, b);
        ASSERT_EQ(b.instances.size(), 6u);
        // A run is a range of the instance list. The ranges join without gaps: 0, then 1 to 2,
        // then 3, 4 and 5, which covers the six instances drawn out of seven renderers.
        struct Want {
            S shape;
            int first, count;
            bool translucent;
        } want[] = {{S::box, 0, 1, false},
                    {S::sphere, 1, 2, false},
                    {S::box, 3, 1, true},     // z 9
                    {S::sphere, 4, 1, true},  // z 5
                    {S::box, 5, 1, true}};    // z 2
        ASSERT_EQ(b.runs.size(), std::size(want));
        for (std::size_t i = 0; i < std::size(want); ++i) {
            EXPECT_EQ(b.runs[i].shape, want[i].shape) << i;
            EXPECT_EQ(b.runs[i].first, want[i].first) << i;
            EXPECT_EQ(b.runs[i].count, want[i].count) << i;
            EXPECT_EQ(b.runs[i].translucent, want[i].translucent) << i;
        }
        // The rows hold a 3 x 4 matrix row by row, so element 11 is the third row's last, the z
        // translation. Instance 3 is the farthest glass box, which ties the instance data to the
        // order of the runs.
        EXPECT_FLOAT_EQ(b.instances[3].rows[11], 9);  // the model's z translation
        EXPECT_FLOAT_EQ(b.instances[5].colour[3], 0.5f);
    }
}

TEST_F(RenderWorldBatches, SizeAndTheObjectsScaleStretchTheShape) {
    host::Renderer& r = renderer(host::Renderer::Shape::box, {1, 0, 0}, solid);
    r.size = {2, 3, 4};
    host::Object& parent = rt.create_object("Parent");
    parent.transform().set_local_scale({10, 1, 1});
    // The false keeps the local position instead of the place in the world, so x 1 under a parent
    // scaled by 10 ends at 10. The renderer's size stretches the shape but not this offset, which
    // would otherwise come to 20.
    r.object().set_parent(&parent, false);
    render::WorldBatches b;
    render::build_world_batches(list, {}, b);
    ASSERT_EQ(b.instances.size(), 1u);
    EXPECT_FLOAT_EQ(b.instances[0].rows[0], 20);  // x: size 2 by scale 10
    EXPECT_FLOAT_EQ(b.instances[0].rows[5], 3);
    EXPECT_FLOAT_EQ(b.instances[0].rows[10], 4);
    EXPECT_FLOAT_EQ(b.instances[0].rows[3], 10);  // 1 m along a parent scaled by 10
}

// The failure must come back as an empty result and a message, with no window or OpenGL context
// set up by the test.
TEST(RenderFont, AFontThatCannotBeReadIsRefusedWithItsFileAndWhy) {
    const std::string missing = std::string(CHORES_SOURCE_DIR) + "/no/such/font.ttf";
    // The two files fail at different stages: the first cannot be opened, the second is text that
    // cannot be parsed as a font.
    const std::string not_a_font = std::string(CHORES_SOURCE_DIR) + "/README.md";
    for (const std::string& file : {missing, not_a_font}) {
        std::string error;
        EXPECT_FALSE(render::FrameDrawer::create(file, error)) << file;
        // A result of 0 from rfind, searching from position 0, means the message starts with this
        // prefix. The size check after it demands some reason behind the colon.
        EXPECT_EQ(error.rfind("cannot read the font " + file + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), ("cannot read the font " + file + ": ").size()) << error;
    }
}

// The layout is built on the atlas and the atlas on the font. The members are declared in that
// order, so they are destroyed in reverse and none outlives what it was built on.
class RenderText : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = render::Font::open(render::default_font_file, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests below may use
        // the font without checking it.
        ASSERT_TRUE(font) << error;
        atlas = std::make_unique<render::GlyphAtlas>(*font);
        layout = std::make_unique<render::TextLayout>(*atlas);
    }
    // The glyph list is emptied on each call, so after several calls it holds the last text's
    // glyphs alone.
    render::TextExtent lay(std::string_view text, Rect box,
                           host::TextAnchor anchor = host::TextAnchor::upper_left, int px = 20) {
        glyphs.clear();
        return layout->lay_out(text, px, box, anchor, true, glyphs);
    }
    std::unique_ptr<render::Font> font;
    std::unique_ptr<render::GlyphAtlas> atlas;
    std::unique_ptr<render::TextLayout> layout;
    std::vector<render::PlacedGlyph> glyphs;
};

TEST_F(RenderText, Utf8DecodesAndBrokenBytesBecomeReplacements) {
    // Every byte that cannot be part of a valid character gives its own replacement: the two bytes
    // of the overlong slash give two, the three of the surrogate give three. Decoding then goes on
    // with the next byte, so the z after the bad one survives.
    struct Case {
        std::string_view in;
        std::u32string want;
    } cases[] = {
        {"Gem", U"Gem"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", U"café € 😀"},
        {"a\xFFz", U"a\uFFFDz"},                  // a byte no character starts with
        {"a\xC3", U"a\uFFFD"},                    // cut short at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // an overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) {
        std::u32string out;
        render::decode_utf8(c.in, out);
        EXPECT_EQ(out, c.want) << c.in;
    }
}

TEST_F(RenderText, WrapsBetweenWordsAtTheWidthAndCentresEachLine) {
    // The full width is measured first in a box too wide to wrap in, and the narrow box is derived
    // from it. This keeps the test independent of the font's exact metrics.
    const float one_line = lay("Tidy up the kitchen", {0, 0, 10000, 100}).width;
    ASSERT_GT(one_line, 100);
    const auto wrapped = lay("Tidy up the kitchen", {0, 0, one_line * 0.6f, 100});
    EXPECT_EQ(wrapped.lines, 2);
    EXPECT_LE(wrapped.width, one_line * 0.6f);
    // Each newline ends a line, and the empty one between two newlines counts as well.
    EXPECT_EQ(lay("one\ntwo\n\nfour", {0, 0, 1000, 100}).lines, 4);
    // A word wider than the line is broken between its characters.
    EXPECT_GE(lay("Supercalifragilistic", {0, 0, 60, 100}).lines, 3);

    // Centred: the glyphs' middle is the box's middle, both ways.
    const Rect box{100, 50, 300, 80};
    lay("Play", box, host::TextAnchor::middle_center, 32);
    ASSERT_EQ(glyphs.size(), 4u);
    float left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto& g : glyphs) {
        left = std::min(left, g.x);
        right = std::max(right, g.x + static_cast<float>(g.cell.w));
        top = std::min(top, g.y);
        bottom = std::max(bottom, g.y + static_cast<float>(g.cell.h));
    }
    // The box's middle is (250, 90). The tolerances are needed because the cells bound the drawn
    // shapes, whose edges need not match the advance widths and line height used for placing; the
    // vertical one is larger.
    EXPECT_NEAR((left + right) / 2, box.x + box.w / 2, 3);
    EXPECT_NEAR((top + bottom) / 2, box.y + box.h / 2, 6);
}

TEST_F(RenderText, AnchorsPlaceTheBlockInTheirCorner) {
    const Rect box{0, 0, 400, 200};
    // The first glyph tells the left, top and bottom edges and the last one the right edge. The
    // bottom limit is looser, 185 of 200, since "Score" has no letters reaching below the
    // baseline.
    struct Case {
        host::TextAnchor anchor;
        bool left, top;  // near the box's left (else right) and top (else bottom)
    } cases[] = {{host::TextAnchor::upper_left, true, true},
                 {host::TextAnchor::upper_right, false, true},
                 {host::TextAnchor::lower_left, true, false},
                 {host::TextAnchor::lower_right, false, false}};
    for (const Case& c : cases) {
        lay("Score", box, c.anchor);
        ASSERT_FALSE(glyphs.empty());
        const auto& first = glyphs.front();
        const auto& last = glyphs.back();
        if (c.left)
            EXPECT_LT(first.x, 5) << static_cast<int>(c.anchor);
        else
            EXPECT_GT(last.x + static_cast<float>(last.cell.w), 390) << static_cast<int>(c.anchor);
        if (c.top)
            EXPECT_LT(first.y, 10) << static_cast<int>(c.anchor);
        else
            EXPECT_GT(first.y + static_cast<float>(first.cell.h), 185)
                << static_cast<int>(c.anchor);
    }
}

TEST_F(RenderText, GlyphsAreCachedBySizeAndUnknownOnesShowTheMissingGlyph) {
    // The same character and size must return the same cell, or each frame would fill the atlas
    // further. The size is part of the key, so 40 px gets a taller cell of its own.
    const auto a20 = atlas->glyph(U'A', 20);
    const auto a20_again = atlas->glyph(U'A', 20);
    const auto a40 = atlas->glyph(U'A', 40);
    EXPECT_EQ(a20.x, a20_again.x);
    EXPECT_EQ(a20.y, a20_again.y);
    EXPECT_GT(a40.h, a20.h);
    // A private-use character the font lacks: its missing glyph, drawn (not nothing).
    EXPECT_EQ(font->glyph_index(U'\U000F0000'), 0u);
    // Index 0 is the font's missing glyph. Its cell must have a width, so that an unknown
    // character stays visible as a gap in the font.
    const auto missing = atlas->glyph(U'\U000F0000', 20);
    EXPECT_GT(missing.w, 0);
    // Sizes beyond the largest are drawn at it; nonsense sizes at one pixel.
    EXPECT_EQ(render::pixel_size_of(1e6f), render::Font::max_pixel_size);
    EXPECT_EQ(render::pixel_size_of(NAN), 1);
    EXPECT_EQ(render::pixel_size_of(-3), 1);
}

TEST_F(RenderText, AFullAtlasStartsOverAndTheTextIsLaidAgainInTheNewOne) {
    // Every size of a long alphabet: far more than one atlas holds.
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The generation rises when the atlas starts over, which makes all cells handed out before it
    // stale.
    const auto before = atlas->generation();
    // The loop stops at the text during which the atlas started over, so the list holds that very
    // text. Glyphs placed before the restart would point at old cells if the text were not laid
    // out again.
    for (int px = 20; px <= 200 && atlas->generation() == before; px += 4)
        lay(text, {0, 0, 100000, 1000}, host::TextAnchor::upper_left, px);
    ASSERT_GT(atlas->generation(), before);
    // What the last text got is in the atlas as it is now: each cell's pixels are its glyph's.
    for (const auto& g : glyphs) {
        // A cell's end is exclusive, so it may equal the atlas's size. Stopping here on failure
        // also keeps the pixel reads below within the buffer.
        ASSERT_LE(g.cell.x + g.cell.w, render::GlyphAtlas::size);
        ASSERT_LE(g.cell.y + g.cell.h, render::GlyphAtlas::size);
        // The text has no spaces, so each glyph must have ink; a stale cell in the emptied atlas
        // could be blank.
        int covered = 0;
        for (int y = 0; y < g.cell.h; ++y)
            for (int x = 0; x < g.cell.w; ++x)
                covered += atlas->pixels()[static_cast<std::size_t>(g.cell.y + y) *
                                               render::GlyphAtlas::size +
                                           static_cast<std::size_t>(g.cell.x + x)] > 0;
        EXPECT_GT(covered, 0);
    }
}

TEST_F(RenderText, FillsShowTheirShareAsABarOrAClockwiseSweep) {
    // The longer side chooses the bar's direction, and a nearly square rectangle gets the sweep. A
    // rectangle of no size must still give an answer without dividing by zero.
    EXPECT_EQ(render::fill_style_of(400, 40), render::FillStyle::bar_from_left);
    EXPECT_EQ(render::fill_style_of(40, 400), render::FillStyle::bar_from_bottom);
    EXPECT_EQ(render::fill_style_of(100, 110), render::FillStyle::sweep);
    EXPECT_EQ(render::fill_style_of(0, 0), render::FillStyle::bar_from_left);

    render::InterfaceBatch batch(*atlas);
    // Sums the areas of the batch's triangles. The absolute value makes the winding irrelevant,
    // but overlapping triangles count twice, so a correct total also means no overlap.
    auto area = [&] {
        double a = 0;
        const auto& v = batch.vertices();
        for (std::size_t i = 0; i + 2 < v.size(); i += 3)
            a += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                           (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
                 2;
        return a;
    };
    const Rect r{10, 20, 100, 80};
    // The rectangle's area is 8000, so a half gives 4000 and a quarter 2000. A NaN fill counts as
    // empty.
    struct Case {
        render::FillStyle style;
        float fill;
        double share;
    } cases[] = {
        {render::FillStyle::bar_from_left, 0.5f, 0.5},
        {render::FillStyle::bar_from_bottom, 0.25f, 0.25},
        {render::FillStyle::sweep, 0.5f, 0.5},
        {render::FillStyle::sweep, 1, 1},
        {render::FillStyle::sweep, 0, 0},
        {render::FillStyle::bar_from_left, NAN, 0},
    };
    for (const Case& c : cases) {
        // Building from nothing empties the batch, so that the area counts the next fill alone.
        batch.build({}, nullptr, {});
        batch.add_fill(r, c.fill, c.style, {1, 1, 1, 1});
        EXPECT_NEAR(area(), c.share * r.w * r.h, 1e-2)
            << static_cast<int>(c.style) << " " << c.fill;
    }
    // An eighth of a turn from twelve o'clock ends on the top edge, 40 px right of the top's
    // middle (half the height up from the centre): the triangle centre, top middle, that point.
    batch.build({}, nullptr, {});
    // An eighth is a true 45 degrees and not a share of the outline: the corner lies at about 51
    // degrees, as the half width is 50 and the half height 40.
    batch.add_fill(r, 0.125f, render::FillStyle::sweep, {1, 1, 1, 1});
    EXPECT_NEAR(area(), 40.0 * 40 / 2, 1e-3);
    // A half bar from the left covers the left half exactly.
    batch.build({}, nullptr, {});
    batch.add_fill(r, 0.5f, render::FillStyle::bar_from_left, {1, 1, 1, 1});
    for (const auto& v : batch.vertices())
        EXPECT_LE(v.x, r.x + r.w / 2 + 1e-4f);
}

TEST_F(RenderText, ATextTooLongForItsRectangleIsShrunkTillItsLinesLieInside) {
    render::InterfaceBatch batch(*atlas);
    // The row is 40 px high, so two lines at 23 px no longer fit and a text that wraps must
    // shrink.
    const Rect row{40, 120, 280, 40};  // a task row's text at 1280 x 720
    struct Case {
        const char* text;
        int size;
        bool shrunk;
    } cases[] = {
        {"Fry the eggs", 23, false},
        {"Carry the laundry basket to the washing machine", 23, true},
        {"Put every one of the scattered toys back into the toy box", 23, true},
        {"", 23, false},
    };
    for (const Case& c : cases) {
        // The size is searched first and the text is then drawn at it, so the check on the
        // vertices shows that measuring and drawing agree. Only the vertical bounds, 120 to 160,
        // are tested.
        const int size = batch.fitting_size(c.text, c.size, row);
        EXPECT_EQ(size < c.size, c.shrunk) << c.text;
        EXPECT_GE(size, render::min_fitted_text_size) << c.text;
        batch.build({}, nullptr, {});
        batch.add_text(c.text, size, row, host::TextAnchor::middle_center, {1, 1, 1, 1});
        for (const auto& v : batch.vertices()) {
            EXPECT_GE(v.y, row.y) << c.text;
            EXPECT_LE(v.y, row.y + row.h) << c.text;
        }
    }
    // No room at all: the smallest size, and no endless search for one.
    EXPECT_EQ(batch.fitting_size("Fry the eggs", 23, {0, 0, 0, 0}), render::min_fitted_text_size);
}

}  // namespace
