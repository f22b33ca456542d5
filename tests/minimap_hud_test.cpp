// The map in the shipped house's HUD: where it sits (clear of every other HUD widget, and taking
// no presses), which markers it shows, and what it draws: the rooms read from the floors, the
// doorways, the player, and a marker far outside the house on the map's rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_assembly.hpp"
#include "app/game_runtime.hpp"
#include "app/step_applier.hpp"
#include "host/components/widgets.hpp"
#include "host/packages/joystick_press.hpp"
#include "host/packages/minimap.hpp"
#include "host/packages/minimap_view.hpp"
#include "host/packages/on_screen_joystick.hpp"
#include "host/packages/target_marker.hpp"
#include "host/render/font.hpp"
#include "host/render/frame_drawer.hpp"
#include "host/render/glyph_atlas.hpp"
#include "host/render/interface_batch.hpp"
#include "host/render/minimap_drawing.hpp"
#include "host/render/minimap_layout.hpp"
#include "host/render/minimap_pips.hpp"
#include "host/render/widget_layout.hpp"
#include "tests/host_probes.hpp"
#include "tests/shipped_game.hpp"

namespace {

using host::Rect;
namespace render = host::render;

constexpr int kWidth = 1280, kHeight = 720;

class HouseMiniMap : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        game = host_test::open_shipped_game(dir, 1, error);
        ASSERT_TRUE(game) << error;
        host::Runtime& rt = game->runtime();
        frames(25);
        ASSERT_EQ(app::apply_step(app::steps::Click{"Canvas/Story/Ok"}, rt, game->platform()),
                  std::nullopt);
        frames(25);
        map_object = rt.find("Canvas/HUD");
        ASSERT_NE(map_object, nullptr);
        map = map_object->get_component<host::MiniMap>();
        ASSERT_NE(map, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            game->runtime().step(0.02);
    }
    std::vector<render::Widget> widgets() const {
        return render::lay_out_widgets(game->runtime(), kWidth, kHeight);
    }
    /// The map's window rectangle, as the interface pass places it on its widget.
    Rect map_rect() const {
        const auto all = widgets();
        const render::Widget* w = render::widget_of(all, map_object);
        return w ? render::map_window_rect(w->window_rect, map_object->rect, w->scale, map->rect)
                 : Rect{};
    }
    host::MiniMapItem& marker(const char* id) {
        host::Object* o = game->runtime().find(std::string("House/MapMarkers/") + id);
        EXPECT_NE(o, nullptr) << id;
        return *o->get_component<host::MiniMapItem>();
    }

    host_test::TempDir dir;
    std::unique_ptr<app::GameAssembly> game;
    host::Object* map_object = nullptr;
    host::MiniMap* map = nullptr;
};

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// Whether o shows something or takes presses: what the map must keep clear of.
bool seen_or_pressed(const host::Object& o) {
    return o.get_component<host::Image>() || o.get_component<host::Text>() ||
           o.get_component<host::Button>() || o.get_component<host::JoystickPress>() ||
           o.get_component<host::OnScreenJoystick>();
}

/// Every widget under root (root itself left out) that shows something or takes presses.
void collect_rects(const host::Object& o, const host::Object& root,
                   std::vector<const host::Object*>& out) {
    if (&o != &root && o.rect.w > 0 && o.rect.h > 0 && seen_or_pressed(o)) out.push_back(&o);
    for (const auto& c : o.children())
        collect_rects(*c, root, out);
}

TEST_F(HouseMiniMap, SitsInAHudCornerClearOfEveryOtherHudWidgetShownOrNot) {
    const Rect window = map_rect();
    ASSERT_GT(window.w, 0) << "the map is not laid out in play";
    EXPECT_GE(window.x, 0);
    EXPECT_GE(window.y, 0);
    EXPECT_LE(window.x + window.w, kWidth);
    EXPECT_LE(window.y + window.h, kHeight);
    // Every widget under the HUD, including the controls a chore switches on later and the
    // tutorial's hands, in canvas units (where level data places them).
    std::vector<const host::Object*> others;
    collect_rects(*map_object, *map_object, others);
    ASSERT_GT(others.size(), 10u);
    for (const host::Object* o : others)
        EXPECT_FALSE(overlaps(map->rect, o->rect)) << o->path();
}

TEST_F(HouseMiniMap, APressOnTheMapReachesWhatLiesUnderIt) {
    const Rect r = map_rect();
    ASSERT_GT(r.w, 0);
    const auto with_map = widgets();
    map->set_enabled(false);
    const auto without_map = widgets();
    map->set_enabled(true);
    for (float fx : {0.01f, 0.25f, 0.5f, 0.75f, 0.99f})
        for (float fy : {0.01f, 0.5f, 0.99f}) {
            const float x = r.x + r.w * fx, y = r.y + r.h * fy;
            const render::Widget* under = render::widget_under(with_map, x, y);
            const render::Widget* before = render::widget_under(without_map, x, y);
            EXPECT_EQ(under ? under->object : nullptr, before ? before->object : nullptr)
                << fx << ", " << fy;
            // No control there: a drag on the map turns the camera, as beside it.
            EXPECT_EQ(render::pointer_target(with_map, x, y), nullptr) << fx << ", " << fy;
        }
}

TEST_F(HouseMiniMap, ShowsTheMarkersThatAreActiveAndVisibleOnly) {
    std::vector<render::MapPip> pips;
    // The markers' pips; the current target's pip, which comes last, is checked on its own.
    auto gathered = [&] {
        render::gather_minimap_pips(*map, pips);
        std::erase_if(pips, [&](const render::MapPip& p) { return p.color == map->target_color; });
        return pips.size();
    };
    // On the first day's breakfast no marker is shown yet, but the way-finding target is.
    render::gather_minimap_pips(*map, pips);
    const host::Object* target = host::current_target(game->runtime());
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(pips.size(), 1u);
    EXPECT_EQ(pips[0].color, map->target_color);
    EXPECT_FLOAT_EQ(pips[0].position.x, target->transform().position().x);
    EXPECT_FLOAT_EQ(pips[0].position.z, target->transform().position().z);
    EXPECT_EQ(gathered(), 0u);
    host::MiniMapItem& first = marker("Marker_0");
    first.object().transform().set_position({8, 0, -4});
    first.Show();
    ASSERT_EQ(gathered(), 1u);
    EXPECT_FLOAT_EQ(pips[0].position.x, 8);
    EXPECT_FLOAT_EQ(pips[0].position.z, -4);
    EXPECT_EQ(pips[0].color, map->marker_color);
    marker("Marker_1").Show();
    EXPECT_EQ(gathered(), 2u);
    marker("Marker_1").set_enabled(false);  // a switched-off component shows nothing
    EXPECT_EQ(gathered(), 1u);
    first.RemoveMiniMapItem();  // the sub-task is done
    EXPECT_EQ(gathered(), 0u);
}

class HouseMiniMapDrawing : public HouseMiniMap {
protected:
    void SetUp() override {
        HouseMiniMap::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        font = render::Font::open(render::default_font_file, error);
        ASSERT_TRUE(font) << error;
        atlas = std::make_unique<render::GlyphAtlas>(*font);
        batch = std::make_unique<render::InterfaceBatch>(*atlas);
    }
    /// The map drawn alone into r.
    const std::vector<render::UiVertex>& draw(const Rect& r) {
        batch->build({}, nullptr, {});
        render::add_minimap(*batch, r, *map, pips);
        return batch->vertices();
    }
    static bool of_colour(const render::UiVertex& u, host::Color c) {
        return u.colour[0] == c.r && u.colour[1] == c.g && u.colour[2] == c.b && u.colour[3] == c.a;
    }
    static std::size_t count_of(const std::vector<render::UiVertex>& v, host::Color c) {
        return static_cast<std::size_t>(
            std::count_if(v.begin(), v.end(), [&](const auto& u) { return of_colour(u, c); }));
    }

    std::unique_ptr<render::Font> font;
    std::unique_ptr<render::GlyphAtlas> atlas;
    std::unique_ptr<render::InterfaceBatch> batch;
    std::vector<render::MapPip> pips;
};

TEST_F(HouseMiniMapDrawing, DrawsEveryRoomAndDoorwayOfTheHouseInsideItsRectangle) {
    const Rect r = map_rect();
    const auto& v = draw(r);
    // Two triangles a rectangle: the eight floors and the eight doorways (the front door one of
    // them) of the house.
    EXPECT_EQ(count_of(v, map->floor_color), 8u * 6);
    EXPECT_EQ(count_of(v, map->doorway_color), 8u * 6);
    EXPECT_GT(count_of(v, map->player_color), 0u);
    for (const auto& u : v) {
        EXPECT_GE(u.x, r.x - 0.01f);
        EXPECT_LE(u.x, r.x + r.w + 0.01f);
        EXPECT_GE(u.y, r.y - 0.01f);
        EXPECT_LE(u.y, r.y + r.h + 0.01f);
    }
    // A room switched off with its floor is not drawn; a floor that is gone is passed over.
    game->runtime().find("House/Structure/KitchenFloor")->set_active(false);
    map->floors.emplace_back(nullptr);
    EXPECT_EQ(count_of(draw(r), map->floor_color), 7u * 6);
}

TEST_F(HouseMiniMapDrawing, TheInterfacePassDrawsItWithTheHudInItsCornerAndNotWhenSwitchedOff) {
    const Rect r = map_rect();
    auto rooms_drawn = [&] {
        batch->build(widgets(), nullptr, {});
        std::size_t n = 0;
        for (const auto& u : batch->vertices())
            if (of_colour(u, map->floor_color)) {
                EXPECT_GE(u.x, r.x);
                EXPECT_LE(u.x, r.x + r.w);
                EXPECT_GE(u.y, r.y);
                EXPECT_LE(u.y, r.y + r.h);
                ++n;
            }
        return n;
    };
    EXPECT_EQ(rooms_drawn(), 8u * 6);
    map->set_enabled(false);
    EXPECT_EQ(rooms_drawn(), 0u);
}

TEST_F(HouseMiniMapDrawing, AMarkerFarOutsideTheHouseSitsOnTheRimTowardsIt) {
    const Rect r = map_rect();
    host::MiniMapItem& far = marker("Marker_2");
    far.object().transform().set_position({500, 0, 0});  // due east, far off
    far.Show();
    const auto& v = draw(r);
    float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    std::size_t n = 0;
    for (const auto& u : v)
        if (of_colour(u, map->marker_color)) {
            min_x = std::min(min_x, u.x);
            max_x = std::max(max_x, u.x);
            min_y = std::min(min_y, u.y);
            max_y = std::max(max_y, u.y);
            ++n;
        }
    ASSERT_GT(n, 0u);
    EXPECT_LE(max_x, r.x + r.w + 0.01f);  // inside the map...
    EXPECT_GT(max_x, r.x + r.w - 3);      // ...against its east edge
    const float mid_y = (min_y + max_y) / 2;
    EXPECT_NEAR(mid_y, r.y + r.h * 9 / 18, 1.0f);  // at the house's middle, z = 0
}

TEST_F(HouseMiniMapDrawing, AMapOfNoAreaOrNoRectangleDrawsNothing) {
    const Rect r = map_rect();
    map->area = {0, 0, 0, 10};
    EXPECT_TRUE(draw(r).empty());
    map->area = {-13, -9, 26, 18};
    EXPECT_TRUE(draw({r.x, r.y, 0, r.h}).empty());
}

}  // namespace
