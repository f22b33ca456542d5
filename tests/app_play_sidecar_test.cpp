// The sidecar `chores play` writes beside each screenshot (app/play_sidecar.hpp): its name, what
// it says of the frame (the player's place and heading, the widgets as the drawer laid them out),
// how it is written, and the loop's numbering that keeps a picture and its sidecar a pair.
#include "app/play_sidecar.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/play_loop.hpp"
#include "host/components/widgets.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/platform/headless_platform.hpp"
#include "tests/host_probes.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A drawer that draws nothing: its layout is the runtime's, its text a fixed box.
class LayoutOnlyDrawer final : public host::render::FrameDrawer {
public:
    // Keeps the layout from the latest call, so drawn_widgets() is empty until the first draw and
    // afterwards describes that frame, whatever is added to the runtime later.
    void draw(host::Runtime& rt, int width, int height, const host::render::FrameInput&) override {
        widgets_ = host::render::lay_out_widgets(rt, width, height);
    }
    [[nodiscard]] const std::vector<host::render::Widget>& drawn_widgets() const override {
        return widgets_;
    }
    // The text is ignored and the ink depends on the box alone: a box at (810, 480) gives a 10 by
    // 10 ink box at (811, 481).
    std::optional<host::Rect> text_ink(std::string_view, int, const host::Rect& box) override {
        return host::Rect{box.x + 1, box.y + 1, 10, 10};
    }
    [[nodiscard]] const std::vector<host::render::DrawnMarker>& drawn_markers() const override {
        return markers;
    }
    // Public so that a test can fill it by hand; draw() neither adds to it nor clears it.
    std::vector<host::render::DrawnMarker> markers;

private:
    std::vector<host::render::Widget> widgets_;
};

// Member order matters here: the runtime is built from the platform, so the platform must be
// declared first and, as members are destroyed in reverse, outlives it.
class Sidecar : public ::testing::Test {
protected:
    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
    LayoutOnlyDrawer drawer;
    host_test::TempDir dir;
};

TEST_F(Sidecar, IsNamedAfterItsScreenshot) {
    EXPECT_EQ(app::sidecar_file_of("/shots/chores-screenshot-3.png"),
              "/shots/chores-screenshot-3.json");
    EXPECT_EQ(app::sidecar_file_of("shot.png"), "shot.json");
}

TEST_F(Sidecar, SaysWhereThePlayerStandsAndWhatWasDrawn) {
    host::Object& canvas = rt.create_object("Canvas");
    canvas.rect = {0, 0, 1920, 1080};
    host::Object& ok = rt.create_object("Ok", &canvas);
    ok.rect = {810, 480, 300, 120};
    ok.add_component<host::Button>();
    // The layout has to exist before the sidecar is asked for, since the drawer hands out only
    // what its last draw stored.
    drawer.draw(rt, 1280, 720, {});
    json menu = app::frame_sidecar(rt, drawer, 1280, 720, "chores-screenshot-1.png");
    EXPECT_EQ(menu["screenshot"], "chores-screenshot-1.png");
    EXPECT_EQ(menu["window"], json({1280, 720}));
    EXPECT_FALSE(menu.contains("player")) << "no player on a menu";
    // Two entries are expected, the canvas itself and its button, with the parent first; the size
    // is asserted so that indexing entry 1 below is valid.
    ASSERT_EQ(menu["widgets"].size(), 2u);
    EXPECT_EQ(menu["widgets"][1]["path"], "Canvas/Ok");
    EXPECT_EQ(menu["widgets"][1]["hit"], "Canvas/Ok");

    host::Object& player = rt.create_object("Player");
    player.add_component<host::ThirdPersonController>();
    // 1.5 and -2.25 have exact binary forms, so the float position can be compared for equality
    // with the doubles in the JSON.
    player.transform().set_position({1.5f, 0, -2.25f});
    // No new draw comes before this call: the player is looked up in the runtime, while the drawer
    // still holds the menu's layout.
    const json house = app::frame_sidecar(rt, drawer, 1280, 720, "chores-screenshot-2.png");
    ASSERT_TRUE(house.contains("player")) << house.dump();
    EXPECT_EQ(house["player"]["path"], "Player");
    EXPECT_EQ(house["player"]["at"], json({1.5, 0.0, -2.25}));
    ASSERT_EQ(house["player"]["forward"].size(), 2u);
    const double fx = house["player"]["forward"][0], fz = house["player"]["forward"][1];
    // The heading's two numbers must form a unit vector, whichever way the player faces; the
    // tolerance leaves room for rounding.
    EXPECT_NEAR(std::hypot(fx, fz), 1.0, 1e-3) << "a direction on the floor";
    EXPECT_FALSE(house.contains("markers")) << "no marker drawn";

    // A marker drawn at the window's edge is listed where its arrow stands.
    host::Object& key = rt.create_object("CarKey");
    host::render::MarkerPlacement edge;
    edge.x = 1244;
    edge.y = 360.25f;
    // The marker holds a plain pointer to the key object, which the runtime owns, and the
    // sidecar's path is expected to name that object.
    drawer.markers.push_back({&key, edge});
    const json marked = app::frame_sidecar(rt, drawer, 1280, 720, "chores-screenshot-3.png");
    ASSERT_TRUE(marked.contains("markers")) << marked.dump();
    EXPECT_EQ(marked["markers"],
              json::parse(R"([{"path": "CarKey", "x": 1244.0, "y": 360.25, "on_screen": false}])"));
}

TEST_F(Sidecar, IsWrittenWholeAndNeverOverAFolder) {
    const std::string png = dir.path("chores-screenshot-1.png");
    std::string why;
    ASSERT_TRUE(app::write_frame_sidecar(png, {{"window", {2, 1}}}, why)) << why;
    std::ifstream in(dir.path("chores-screenshot-1.json"));
    EXPECT_EQ(json::parse(in), json({{"window", {2, 1}}}));
    // Once the write has succeeded, no partial file may remain beside the finished sidecar.
    EXPECT_FALSE(fs::exists(dir.path("chores-screenshot-1.json.part")));

    // A folder already holding the sidecar's name makes the write fail: it must return false, name
    // the path in the reason and leave the folder in place.
    fs::create_directory(dir.path("chores-screenshot-2.json"));
    EXPECT_FALSE(
        app::write_frame_sidecar(dir.path("chores-screenshot-2.png"), json::object(), why));
    EXPECT_NE(why.find("chores-screenshot-2.json"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(dir.path("chores-screenshot-2.json"))) << "left as it was";
}

/// A window that presses F12 once and keeps the file it is asked to write the picture to.
class OneScreenshot final : public app::PlayFrontend {
public:
    std::optional<host::window::DeviceEvent> next_event() override {
        // The comma operator steps the counter before the event is returned, so the key press is
        // delivered on the first call only.
        if (sent_ == 0) return ++sent_, host::window::KeyChange{host::window::Key::f12, true};
        // Closing waits until present() has been given a path; before that, calls return no event
        // and the loop carries on.
        if (sent_ == 1 && !file.empty()) return ++sent_, host::window::CloseRequested{};
        return std::nullopt;
    }
    double seconds() override { return now_; }
    int drawable_width() override { return 64; }
    int drawable_height() override { return 48; }
    bool present(host::Runtime&, const host::render::FrameInput&, const std::string* shot,
                 std::string&) override {
        // The pointer is null on frames without a screenshot. The path is copied and no picture is
        // written, so the test sees only the name the loop chose.
        if (shot) file = *shot;
        // Time moves only when a frame is presented, 0.02 seconds each, so the run does not depend
        // on the real clock.
        now_ += 0.02;
        return true;
    }
    std::string file;

private:
    int sent_ = 0;
    double now_ = 0;
};

TEST_F(Sidecar, AScreenshotsNumberIsTakenWhenItsSidecarsNameIs) {
    // Left from an earlier session: the first picture, and a second one's sidecar alone.
    std::ofstream(dir.path("chores-screenshot-1.png")) << "old";
    // Number 1 is taken by a picture and number 2 by a sidecar alone, so 3 is the first number
    // with both names free.
    std::ofstream(dir.path("chores-screenshot-2.json")) << "{}";
    OneScreenshot window;
    app::PlayOptions options;
    options.screenshots = dir.path("");
    std::ostringstream out, err;
    app::PlayLoop loop(rt, platform, window, options, nullptr, out, err);
    loop.run();
    EXPECT_EQ(fs::path(window.file).filename(), "chores-screenshot-3.png") << err.str();
}

}  // namespace
