// The drawing into a real OpenGL framebuffer (run under Xvfb with Mesa's software renderer): a
// small world under a camera, a text, a half-filled bar and the highlight's glow, checked pixel
// by pixel. Without a display each case is skipped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/components/render.hpp"
#include "host/components/widgets.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/colours.hpp"
#include "host/render/font.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/render/matrices.hpp"
#include "host/render/world_lighting.hpp"
#include "host/render/world_pass.hpp"
#include "host/runtime.hpp"
#include "tests/gl_window.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Color;
using host::Vec3;
namespace render = host::render;

// The window, the canvases, the drawer and the screenshot share this size, so a canvas unit is one
// pixel and the pixel positions in the tests can be worked out by hand.
constexpr int W = 320, H = 240;

/// How far a pixel is from a colour, in 0..255 steps per channel.
int off_by(host_test::GlWindow::Pixel p, Color c) {
    // The clamp comes first because a framebuffer channel cannot hold more than 1 or less than 0,
    // so a colour outside that range is compared as it would be stored; 0.5 becomes 127.5 and
    // rounds to 128.
    auto ch = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    // The worst channel decides, so an error in one cannot be averaged away. Alpha is not
    // compared.
    return std::max({std::abs(p.r - ch(c.r)), std::abs(p.g - ch(c.g)), std::abs(p.b - ch(c.b))});
}

// The colour expected on a face with this normal: red, green and blue are scaled, alpha stays. The
// factor comes from the renderer's own function, so a test fails when the picture disagrees with
// that function and not when the light is retuned.
Color lit(Color c, Vec3 normal) {
    const float b = render::brightness(normal);
    return {c.r * b, c.g * b, c.b * b, c.a};
}

class RenderGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!window.ready()) GTEST_SKIP() << window.why();
        std::string error;
        auto font = render::Font::open(render::default_font_file, error);
        ASSERT_TRUE(font) << error;
        // No atlases unless a case asks for them: the placeholders' cases stay placeholders
        // whatever art the game has.
        drawer = render::FrameDrawer::create(std::move(font), atlas_folder(), error);
        ASSERT_TRUE(drawer) << error;
    }
    virtual std::string atlas_folder() const { return {}; }

    /// A camera 6 m behind the origin and 3 m up, looking at it.
    host::Camera& camera() {
        host::Object& o = rt.create_object("Camera");
        o.transform().set_local_position(camera_at);
        o.transform().set_local_rotation(host::Quat::euler(pitch_deg, 0, 0));
        return o.add_component<host::Camera>();
    }
    host::Renderer& box(const char* name, Vec3 at, Vec3 size, host::Material& m) {
        host::Object& o = rt.create_object(name);
        o.transform().set_local_position(at);
        auto& r = o.add_component<host::Renderer>();
        r.size = size;
        r.shared_materials = {&m};
        return r;
    }
    /// Where a world point lands in the window, from the upper-left corner.
    void window_point(Vec3 p, int& x, int& y) const {
        const auto vp =
            render::perspective(60, float{W} / H, render::near_plane, render::far_plane) *
            render::view_matrix(camera_at, host::Quat::euler(pitch_deg, 0, 0));
        const Vec3 ndc = render::project(vp, p);
        x = static_cast<int>((ndc.x + 1) / 2 * W);
        y = static_cast<int>((1 - ndc.y) / 2 * H);
    }
    void draw() {
        drawer->draw(rt, W, H, {});
        glFinish();
    }

    const Vec3 camera_at{0, 3, -6};
    // atan2(3, 6) is about 26.6 degrees, and a positive pitch looks down, so the line of sight
    // passes through the origin. With 30 degrees of view above that line, the top of the picture
    // looks just over the horizontal.
    const float pitch_deg = std::atan2(3.0f, 6.0f) * 180 / 3.14159265f;
    host_test::GlWindow window{W, H};
    std::unique_ptr<render::FrameDrawer> drawer;
    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
};

TEST_F(RenderGl, TheFloorUnderTheCameraShowsItsShadedColour) {
    camera();
    host::Material& grass = rt.assets().add_material({"Grass", {0.2f, 0.6f, 0.3f, 1}});
    // The centre lies half the thickness below zero, which puts the top face at y = 0, where the
    // sampled point is.
    box("Floor", {0, -0.05f, 0}, {10, 0.1f, 10}, grass);
    draw();
    int x, y;
    window_point({0, 0, 0}, x, y);
    EXPECT_NEAR(x, W / 2, 1);
    EXPECT_NEAR(y, H / 2, 1);
    EXPECT_LE(off_by(window.pixel(x, y), lit(grass.color, {0, 1, 0})), 2);
    // Above the horizon of a 10 m floor: the sky.
    EXPECT_LE(off_by(window.pixel(W / 2, 2), render::sky_colour), 2);
}

TEST_F(RenderGl, PlusXIsToTheRightAndPlusZAwayFromTheCamera) {
    camera();
    host::Material& red = rt.assets().add_material({"Red", {1, 0, 0, 1}});
    host::Material& blue = rt.assets().add_material({"Blue", {0, 0, 1, 1}});
    box("Right", {2, 0, 0}, {0.5f, 0.5f, 0.5f}, red);
    box("Far", {0, 0, 4}, {0.5f, 0.5f, 0.5f}, blue);
    draw();
    // Sums of columns and rows with their counts, which give the average place of each box without
    // knowing its outline.
    int red_x = 0, red_n = 0, blue_y = 0, blue_n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto p = window.pixel(x, y);
            // The limits are loose because the visible faces of one box are lit differently; a
            // darker red still counts as long as the other channels stay low.
            if (p.r > 100 && p.g < 30 && p.b < 30) red_x += x, ++red_n;
            if (p.b > 100 && p.r < 30 && p.g < 30) blue_y += y, ++blue_n;
        }
    // Both counts are divisors below, so an empty one has to end the test here.
    ASSERT_GT(red_n, 0);
    ASSERT_GT(blue_n, 0);
    // The red box's centre projects to about column 222, well past the limit of 180; a mirrored x
    // axis would put it near 98.
    EXPECT_GT(red_x / red_n, W / 2 + 20);
    // The blue box's centre projects to about row 84, against a limit of 115.
    EXPECT_LT(blue_y / blue_n, H / 2 - 5);  // farther along the floor: higher in the picture
    EXPECT_LT(blue_n, red_n);               // and smaller
}

TEST_F(RenderGl, TheGlowLaidOverABodyChangesItsColourAsItPulses) {
    camera();
    host::Material& body = rt.assets().add_material({"Prop", {0.3f, 0.3f, 0.8f, 1}});
    host::Material& glow = rt.assets().add_material({"Glow", {1, 0.85f, 0.2f, 0}});
    host::Renderer& pan = box("Pan", {0, 0, 0}, {2, 2, 2}, body);
    // The second material starts with alpha 0, so the first picture shows the body alone.
    pan.shared_materials.push_back(&glow);
    int x, y;
    window_point({0, 1, -1}, x, y);  // the middle of the face towards the camera's side
    // The projected point is on the box's top front edge; four rows lower the sample is clearly on
    // the front face and not on the boundary between two shades.
    y += 4;
    draw();
    const auto plain = window.pixel(x, y);
    // At 0.75 the mix is 0.3 * 0.25 + 0.75 = 0.825 red and 0.8 * 0.25 + 0.2 * 0.75 = 0.35 blue, so
    // red rises and blue falls by far more than the 60 steps asked for, even after shading.
    glow.color.a = 0.75f;
    draw();
    const auto glowing = window.pixel(x, y);
    EXPECT_GT(glowing.r, plain.r + 60);
    EXPECT_LT(glowing.b, plain.b - 60);
    // And it is the body and the glow composited, then lit.
    const Color c = render::composite_materials(pan.shared_materials);
    const auto again = window.pixel(x, y);
    // Red gives the face's brightness, and blue must then follow from the same factor. This checks
    // the mix without knowing how the face is lit.
    const float ratio = static_cast<float>(again.r) / 255 / c.r;
    EXPECT_NEAR(static_cast<float>(again.b) / 255, c.b * ratio, 0.02f);
}

TEST_F(RenderGl, TranslucentBodiesAreBlendedOverWhatIsBehind) {
    camera();
    host::Material& wall = rt.assets().add_material({"Wall", {1, 0, 0, 1}});
    host::Material& glass = rt.assets().add_material({"Glass", {0, 0, 1, 0.5f}});
    box("Wall", {0, 1, 3}, {6, 6, 0.1f}, wall);
    // The line from the camera through the glass's middle goes on to the wall near y = 0, inside
    // the wall's -2 to 4, so there is red behind the sampled pixel.
    box("Glass", {0, 1, 0}, {1, 1, 0.1f}, glass);
    draw();
    int x, y;
    window_point({0, 1, 0}, x, y);
    const auto p = window.pixel(x, y);
    EXPECT_GT(p.r, 40);  // the wall shows through
    EXPECT_GT(p.b, 40);  // tinted by the glass
}

TEST_F(RenderGl, TextAndAHalfFilledBarShowOverTheWorld) {
    // No camera: the interface on the plain background.
    host::Object& canvas = rt.create_object("Canvas");
    // A canvas as large as the window is drawn at scale 1 with no bands, so window y is 240 minus
    // canvas y.
    canvas.rect = {0, 0, W, H};
    host::Object& title = rt.create_object("Title", &canvas);
    title.rect = {40, 160, 240, 60};  // upper-left corner at (40, 20) in the window
    auto& text = title.add_component<host::Text>();
    text.text = "Tidy Up!";
    text.font_size = 32;
    text.color = {1, 1, 1, 1};
    host::Object& bar = rt.create_object("Bar", &canvas);
    bar.rect = {60, 40, 200, 20};  // (60, 180) to (260, 200)
    auto& image = bar.add_component<host::Image>();
    image.color = {0, 1, 0, 1};
    image.filled = true;
    image.set_fill_amount(0.5f);
    draw();

    int inside = 0, outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < W; ++x) {
            const auto p = window.pixel(x, y);
            // Near white only: the blended edges of the letters and the green bar are passed over.
            if (p.r < 200 || p.g < 200 || p.b < 200) continue;
            (x >= 40 && x < 280 && y >= 20 && y < 80 ? inside : outside)++;
        }
    // A low bar on purpose, so that the count does not depend on the font's exact outlines.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    const Color ground{render::background_colour.r, render::background_colour.g,
                       render::background_colour.b, 1};
    EXPECT_LE(off_by(window.pixel(62, 190), {0, 1, 0, 1}), 1);
    // The fill ends at x = 60 + 100 = 160. Samples two pixels to either side of it, and two inside
    // both ends, catch a wrong share as well as a wrong direction.
    EXPECT_LE(off_by(window.pixel(158, 190), {0, 1, 0, 1}), 1);
    EXPECT_LE(off_by(window.pixel(162, 190), ground), 1);
    EXPECT_LE(off_by(window.pixel(258, 190), ground), 1);
}

TEST_F(RenderGl, APictureOverTheWholeOfItsParentIsAFrameThatLetsItShow) {
    host::Object& canvas = rt.create_object("Canvas");
    canvas.rect = {0, 0, W, H};
    host::Sprite card{"Mother", "", 100, 100}, ring{"Selected", "", 120, 120};
    host::Object& mother = rt.create_object("Mother", &canvas);
    mother.rect = {100, 70, 100, 100};  // window (100, 70) to (200, 170)
    mother.add_component<host::Image>().sprite = &card;
    host::Object& selected = rt.create_object("Selected", &mother);
    // Rectangles count from the canvas and not from the parent, so this one reaches 10 units past
    // the card on all four sides.
    selected.rect = {90, 60, 120, 120};
    selected.add_component<host::Image>().sprite = &ring;
    draw();
    const Color framed = render::placeholder_colour("Mother");
    const Color rim = render::placeholder_colour("Selected");
    EXPECT_LE(off_by(window.pixel(120, 90), framed), 1) << "the card shows inside the frame";
    // Column 91 is inside the frame, which starts at 90, and outside the card, which starts at
    // 100.
    EXPECT_LE(off_by(window.pixel(91, 120), rim), 1) << "the frame's rim";
}

TEST_F(RenderGl, AScreensPictureOverTheWholeCanvasCoversTheScreenUnderIt) {
    // The menu's button, then a screen laid over the whole canvas with a picture of its own (a
    // shop): the canvas shows nothing, so the picture is a background and not a frame.
    host::Object& canvas = rt.create_object("Canvas");
    canvas.rect = {0, 0, W, H};
    host::Object& menu = rt.create_object("Menu", &canvas);
    menu.rect = {0, 0, W, H};
    host::Object& play = rt.create_object("Play", &menu);
    play.rect = {20, 20, 100, 40};  // window (20, 180) to (120, 220)
    play.add_component<host::Button>();
    host::Sprite panel{"Panel", "", 64, 64};
    host::Object& shop = rt.create_object("Shop", &canvas);
    shop.rect = {0, 0, W, H};
    shop.add_component<host::Image>().sprite = &panel;
    draw();
    const Color background = render::placeholder_colour("Panel");
    // (Away from the middle, where the picture's name is written.)
    for (auto [x, y] : {std::pair{70, 200}, std::pair{300, 20}, std::pair{2, 2}})
        EXPECT_LE(off_by(window.pixel(x, y), background), 1) << x << ", " << y;
}

/// The art fixture's atlases (tests/data/art_fixture): a Button of a blue rim 4 units wide round a
/// red middle, sliced 4 all round, its green Button_Pressed, a yellow Gem, a white and black Item.
class RenderGlAtlas : public RenderGl {
protected:
    std::string atlas_folder() const override { return CHORES_FIXTURE_ATLASES; }

    /// An image on the canvas with its upper-left corner at window (x, y).
    host::Object& picture(host::Sprite& sprite, int x, int y, int w, int h) {
        if (!canvas) {
            canvas = &rt.create_object("Canvas");
            canvas->rect = {0, 0, W, H};
        }
        host::Object& o = rt.create_object(sprite.name, canvas);
        o.rect = {static_cast<float>(x), static_cast<float>(H - y - h), static_cast<float>(w),
                  static_cast<float>(h)};
        o.add_component<host::Image>().sprite = &sprite;
        return o;
    }

    host::Object* canvas = nullptr;
    host::Sprite gem{"Gem", "", 16, 16}, button{"Button", "", 32, 12}, item{"Item", "", 20, 10};
};

TEST_F(RenderGlAtlas, ASpriteShowsItsPictureTintedByTheImagesColour) {
    picture(gem, 10, 10, 16, 16);
    picture(gem, 40, 10, 48, 48).get_component<host::Image>()->color = {0.5f, 1, 1, 1};
    picture(item, 100, 10, 40, 20);
    draw();
    EXPECT_LE(off_by(window.pixel(18, 18), {1, 1, 0, 1}), 1);
    EXPECT_LE(off_by(window.pixel(64, 34), {0.5f, 1, 0, 1}), 1) << "tinted";
    EXPECT_LE(off_by(window.pixel(105, 20), {1, 1, 1, 1}), 1) << "the item's white half";
    EXPECT_LE(off_by(window.pixel(135, 20), {0, 0, 0, 1}), 1) << "the item's black half";
    const Color ground{render::background_colour.r, render::background_colour.g,
                       render::background_colour.b, 1};
    EXPECT_LE(off_by(window.pixel(30, 18), ground), 1) << "nothing between the pictures";
    EXPECT_THAT(drawer->placeholders(), ::testing::IsEmpty());
}

TEST_F(RenderGlAtlas, ASlicedSpriteKeepsItsBordersAtTheirSizeStretched) {
    picture(button, 20, 20, 128, 48);  // four times its reference size
    draw();
    const Color rim{0, 0, 1, 1}, middle{1, 0, 0, 1};
    for (auto [x, y] :
         {std::pair{22, 22}, std::pair{145, 65}, std::pair{80, 22}, std::pair{22, 44}})
        EXPECT_LE(off_by(window.pixel(x, y), rim), 1) << x << ", " << y;
    // Stretched whole, the rim would be 16 pixels wide here: sliced, 4.
    for (auto [x, y] : {std::pair{30, 30}, std::pair{80, 44}, std::pair{138, 60}})
        EXPECT_LE(off_by(window.pixel(x, y), middle), 1) << x << ", " << y;
}

TEST_F(RenderGlAtlas, AButtonShowsItsPressedLookOrItsPictureGreyed) {
    host::Object& held = picture(button, 20, 20, 64, 24);
    held.add_component<host::Button>();
    host::Object& off = picture(button, 120, 20, 64, 24);
    off.add_component<host::Button>().interactable = false;
    render::FrameInput input;
    input.pressed = &held;
    drawer->draw(rt, W, H, input);
    glFinish();
    EXPECT_LE(off_by(window.pixel(50, 30), {0, 1, 0, 1}), 1) << "Button_Pressed";
    // No Button_Disabled in the atlas: the picture greyed and fainter over the ground.
    const Color ground{render::background_colour.r, render::background_colour.g,
                       render::background_colour.b, 1};
    const Color grey = render::greyed({1, 0, 0, 1});
    const Color seen{ground.r + (grey.r - ground.r) * grey.a,
                     ground.g + (grey.g - ground.g) * grey.a,
                     ground.b + (grey.b - ground.b) * grey.a, 1};
    EXPECT_LE(off_by(window.pixel(150, 32), seen), 2);
}

TEST_F(RenderGlAtlas, ASpriteNoAtlasHoldsIsAPlaceholderLoggedOnce) {
    host::Sprite moon{"Moon", "", 40, 40};
    picture(moon, 10, 10, 40, 40);
    picture(moon, 60, 10, 40, 40);
    draw();
    draw();
    EXPECT_THAT(drawer->placeholders(), ::testing::ElementsAre("Moon"));
    EXPECT_LE(off_by(window.pixel(12, 12), render::placeholder_colour("Moon")), 1);
}

TEST_F(RenderGl, TheHighestDepthCameraIsTheOneSeenThrough) {
    host::Camera& low = camera();
    low.depth = 5;
    host::Material& red = rt.assets().add_material({"Red", {1, 0, 0, 1}});
    box("Wall", {0, 1, 4}, {20, 20, 0.1f}, red);
    host::Object& up = rt.create_object("Up");
    up.transform().set_local_position({0, 50, 0});
    up.transform().set_local_rotation(host::Quat::euler(-90, 0, 0));  // at the empty sky
    up.add_component<host::Camera>().depth = 5;                       // a tie: the later one wins
    draw();
    EXPECT_LE(off_by(window.pixel(W / 2, H / 2), render::sky_colour), 2);
    up.get_component<host::Camera>()->set_enabled(false);
    draw();
    EXPECT_GT(window.pixel(W / 2, H / 2).r, 100);
}

TEST_F(RenderGl, AScreenshotIsAPngOfTheFrame) {
    draw();
    const host_test::TempDir own;
    const std::filesystem::path dir = own.path("");
    const std::string file = (dir / "frame.png").string();
    std::string error;
    ASSERT_TRUE(render::save_screenshot(file, W, H, error)) << error;
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));

    EXPECT_FALSE(render::save_screenshot((dir / "no/such/folder/x.png").string(), W, H, error));
    EXPECT_NE(error.find("no/such/folder/x.png: "), std::string::npos) << error;
}

}  // namespace
