// The art pipeline: the packer's atlases of the fixture under tests/data/art_fixture (where each
// sprite lies, at both scales, with its borders and pivot), the packer's errors on bad art, and
// the level check's look at the pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/game_runtime.hpp"
#include "host/art/art_list.hpp"
#include "host/art/atlas_sheet.hpp"
#include "host/art/sprite_atlases.hpp"
#include "host/components/widgets.hpp"
#include "host/level/build_list.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/font.hpp"
#include "host/render/glyph_atlas.hpp"
#include "host/render/interface_batch.hpp"
#include "host/runtime.hpp"
#include "tests/host_probes.hpp"

namespace {

namespace fs = std::filesystem;
namespace art = host::art;
using ::testing::HasSubstr;

// Source art and build list for the level check at the end. The atlas tests load the packed result
// from CHORES_FIXTURE_ATLASES instead.
const std::string fixture = std::string(CHORES_SOURCE_DIR) + "/tests/data/art_fixture";

// Adding gap to both far edges makes near neighbours count as overlapping. With a at x 0, 10 wide,
// and gap 2, a b at x 11 overlaps (11 < 12) while one at x 12 does not. Being clear on one axis is
// enough, and with gap 0 touching edges are apart.
bool overlaps(const art::PixelRect& a, const art::PixelRect& b, int gap) {
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap &&
           b.y < a.y + a.h + gap;
}

/// The rectangles lie inside a w x h picture with at least `gap` pixels between any two.
void expect_packed(const std::vector<art::PixelRect>& rects, int w, int h, int gap) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const art::PixelRect& r = rects[i];
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h)
            << "rectangle " << i << " lies outside the " << w << " x " << h << " picture";
        // overlaps gives the same answer either way round, so starting at i + 1 tests each pair
        // once and never a rectangle against itself.
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(overlaps(r, rects[j], gap)) << "rectangles " << i << " and " << j;
    }
}

TEST(ArtAtlases, ShelvesKeepRectanglesApartAndInsideThePicture) {
    const std::vector<std::vector<art::PixelRect>> cases = {
        {{0, 0, 900, 600}, {0, 0, 320, 110}, {0, 0, 320, 110}, {0, 0, 64, 64}, {0, 0, 800, 40}},
        {{0, 0, 1, 1}},
        {{0, 0, 50, 50}, {0, 0, 50, 50}, {0, 0, 50, 50}, {0, 0, 50, 50}, {0, 0, 50, 50}},
        {{0, 0, 10, 300}, {0, 0, 300, 10}, {0, 0, 7, 13}, {0, 0, 13, 7}, {0, 0, 120, 120}},
    };
    for (const auto& sizes : cases) {
        // The result must keep the order of the input: the loop below matches rects[i] with
        // sizes[i], which is how a caller knows whose place is whose.
        const art::Packing p = art::pack_rectangles(sizes);
        ASSERT_EQ(p.rects.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(p.rects[i].w, sizes[i].w);
            EXPECT_EQ(p.rects[i].h, sizes[i].h);
        }
        // Requires one pixel less than two paddings between neighbours, so a packer that lets two
        // sprites share a single padding of two or more pixels fails here.
        expect_packed(p.rects, p.width, p.height, 2 * art::atlas_padding - 1);
        // Roughly square, not one long row.
        EXPECT_LE(p.width, 4 * p.height + sizes[0].w);
    }
}

// Loads the packed fixture afresh for each test. The fatal assertion in SetUp keeps a test's body
// from running on atlases that failed to load, and error carries the loader's reason.
class FixtureAtlases : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(atlases.load(CHORES_FIXTURE_ATLASES, error)) << error; }
    art::SpriteAtlases atlases;
    std::string error;
};

TEST_F(FixtureAtlases, EachSpriteLiesApartInItsAtlasAtTwiceItsPlaceAt2x) {
    // Fatal, because the loop below indexes both sheets.
    ASSERT_EQ(atlases.sheets().size(), 2u);
    for (int s = 0; s < 2; ++s) {
        const art::AtlasSheet& sheet = atlases.sheets()[static_cast<std::size_t>(s)];
        EXPECT_EQ(sheet.width[1], 2 * sheet.width[0]);
        EXPECT_EQ(sheet.height[1], 2 * sheet.height[0]);
        // k picks the scale throughout: 0 is the 1x picture and 1 the 2x one, for a sheet's size
        // as for a sprite's place.
        for (int k = 0; k < 2; ++k) {
            std::vector<art::PixelRect> rects;
            for (const art::SheetSprite& sp : sheet.sprites) {
                rects.push_back(sp.at[k]);
                // A sprite's width and height are its reference size; its rectangle in a picture
                // is that size times the scale, with no padding counted in.
                EXPECT_EQ(sp.at[k].w, sp.width * art::atlas_scales[k]) << sp.name;
                EXPECT_EQ(sp.at[k].h, sp.height * art::atlas_scales[k]) << sp.name;
                EXPECT_EQ(sp.at[1].x, 2 * sp.at[0].x) << sp.name;
                EXPECT_EQ(sp.at[1].y, 2 * sp.at[0].y) << sp.name;
            }
            // The gap is counted in the pixels of the picture being checked, so at least one clear
            // pixel is required at 1x as well as at 2x.
            expect_packed(rects, sheet.width[k], sheet.height[k], 1);
        }
    }
    const auto button = atlases.find("Button");
    ASSERT_TRUE(button.sprite);
    EXPECT_TRUE(button.sprite->sliced());
    // Gathered into arrays so that one check compares all four borders.
    EXPECT_EQ((std::array{button.sprite->slice[0], button.sprite->slice[1], button.sprite->slice[2],
                          button.sprite->slice[3]}),
              (std::array{4.0f, 4.0f, 4.0f, 4.0f}));
    const auto gem = atlases.find("Gem");
    ASSERT_TRUE(gem.sprite);
    EXPECT_FALSE(gem.sprite->sliced());
    EXPECT_EQ(gem.sprite->pivot[1], 0.25f);
    EXPECT_EQ(gem.sheet, button.sheet);
    EXPECT_NE(atlases.find("Item").sheet, button.sheet);
    // A name the atlases do not hold is no error: find gives a null sprite, so callers must test
    // it before use.
    EXPECT_FALSE(atlases.find("Button_Disabled").sprite);
}

TEST_F(FixtureAtlases, ThePicturesHoldTheSvgsPixelsAtBothScales) {
    const auto item = atlases.find("Item");  // white on its left half, black on its right
    const auto gem = atlases.find("Gem");    // yellow
    ASSERT_TRUE(item.sprite && gem.sprite);
    for (int k = 0; k < 2; ++k) {
        // The sample columns stay far from Item's colour edge at its middle, where smoothing could
        // blend the two halves. On a picture 20 wide they are columns 5 and 15, with the edge at
        // 10; at 2x they are 10 and 30 of 40.
        for (auto [found, fx, colour] :
             {std::tuple{item, 0.25, 0xffffffu}, std::tuple{item, 0.75, 0x000000u},
              std::tuple{gem, 0.5, 0xffff00u}}) {
            host::Picture p;
            ASSERT_TRUE(atlases.decode(found.sheet, k, p, error)) << error;
            const art::PixelRect& r = found.sprite->at[k];
            const int x = r.x + static_cast<int>(r.w * fx), y = r.y + r.h / 2;
            // Pixels are stored row by row, four bytes each. In a picture 64 wide, column 5 of row
            // 3 starts at byte (3 * 64 + 5) * 4 = 788.
            const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            // Red goes in the high byte, so the bytes 255, 255, 0 become 0xffff00, yellow.
            EXPECT_EQ((px[0] << 16) | (px[1] << 8) | px[2], colour)
                << found.sprite->name << " at " << art::atlas_scales[k] << "x";
            EXPECT_EQ(px[3], 255);
        }
    }
}

/// An interface batch drawing from the fixture's atlases, and a world to make its widgets in.
class AtlasBatch : public FixtureAtlases {
protected:
    void SetUp() override {
        // The base must load the atlases first; its override is not called by itself once this one
        // replaces it.
        FixtureAtlases::SetUp();
        font = host::render::Font::open(host::render::default_font_file, error);
        ASSERT_TRUE(font) << error;
        glyphs = std::make_unique<host::render::GlyphAtlas>(*font);
        batch = std::make_unique<host::render::InterfaceBatch>(*glyphs, &atlases);
    }
    // Declaration order matters: each member is built on the one before it, and destruction runs
    // backwards, so the batch goes before the glyphs and the glyphs before the font. The atlases
    // sit in the base class and outlive all three.
    std::unique_ptr<host::render::Font> font;
    std::unique_ptr<host::render::GlyphAtlas> glyphs;
    std::unique_ptr<host::render::InterfaceBatch> batch;
    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
};

TEST_F(AtlasBatch, TheLargerPictureIsDrawnOnceASpriteIsDrawnLargerThanItsSize) {
    // The names must match the fixture's, since the atlases are searched by sprite name.
    host::Sprite gem{"Gem", "", 16, 16}, button{"Button", "", 32, 12};
    struct Case {
        host::Sprite* sprite;
        host::Rect rect;
        float canvas_scale;
        int scale_index;
    };
    // A stretched picture by its rectangle over its reference size; a sliced one, whose corners
    // grow with the canvas, by the canvas's scale.
    const std::vector<Case> cases = {
        {&gem, {0, 0, 16, 16}, 1, 0},    {&gem, {0, 0, 12, 12}, 1, 0},
        {&gem, {0, 0, 17, 16}, 1, 1},    {&gem, {0, 0, 32, 32}, 0.5f, 1},
        {&button, {0, 0, 96, 36}, 1, 0}, {&button, {0, 0, 40, 15}, 1.25f, 1},
    };
    // Gem at 17 x 16 is 17/16 of its width, just past 1, so it takes the 2x picture; at 32 x 32 it
    // does so although the canvas scale is 0.5. Button at 96 x 36 is three times its size yet
    // stays at 1x, because only its canvas scale of 1 counts.
    for (const Case& c : cases) {
        host::Object& o = rt.create_object(c.sprite->name);
        o.add_component<host::Image>().sprite = c.sprite;
        // Objects from earlier cases stay in the runtime, but the batch draws just the widgets
        // handed to it, and each build replaces the last one's runs and vertices.
        batch->build({host::render::Widget{&o, c.rect, c.canvas_scale, 0, -1}}, nullptr, {});
        ASSERT_EQ(batch->runs().size(), 1u) << c.sprite->name;
        // Pictures are numbered two to a sheet, 1x before 2x: sheet 1 at 2x is 1 * 2 + 1 = 3.
        EXPECT_EQ(batch->runs()[0].picture, atlases.find(c.sprite->name).sheet * 2 + c.scale_index)
            << c.sprite->name << " " << c.rect.w << " x " << c.rect.h;
        // A quad is two triangles of three vertices, so one quad gives 6 and nine give 54.
        EXPECT_EQ(batch->vertices().size(), c.sprite == &gem ? 6u : 54u)
            << "one quad stretched, nine sliced";
        EXPECT_TRUE(batch->take_new_placeholders().empty());
    }
}

TEST_F(AtlasBatch, AFilledPictureShowsThePartOfItsPictureUnderTheFill) {
    host::Sprite item{"Item", "", 20, 10}, gem{"Gem", "", 16, 16};
    for (host::Sprite* sprite : {&item, &gem}) {
        host::Object& o = rt.create_object(sprite->name);
        auto& image = o.add_component<host::Image>();
        image.sprite = sprite;
        image.filled = true;
        image.set_fill_amount(0.5f);
        // At the origin and at the sprite's own size, so v.x / r.w is directly the fraction across
        // the picture, and the 1x picture, index 0 below, is the one drawn.
        const host::Rect r{0, 0, static_cast<float>(sprite->width),
                           static_cast<float>(sprite->height)};
        batch->build({host::render::Widget{&o, r, 1, 0, -1}}, nullptr, {});
        const auto found = atlases.find(sprite->name);
        const art::AtlasSheet& sheet = atlases.sheets()[static_cast<std::size_t>(found.sheet)];
        const art::PixelRect& at = found.sprite->at[0];
        // Without this the loop below would pass on a batch that drew nothing.
        ASSERT_FALSE(batch->vertices().empty());
        for (const auto& v : batch->vertices()) {
            // Each vertex samples the picture where it lies over the rectangle.
            EXPECT_NEAR(v.u * sheet.width[0], at.x + v.x / r.w * at.w, 1e-3) << sprite->name;
            EXPECT_NEAR(v.v * sheet.height[0], at.y + v.y / r.h * at.h, 1e-3) << sprite->name;
        }
        // The wide item is a bar from the left: its right half is not drawn.
        if (sprite == &item) {
            for (const auto& v : batch->vertices())
                EXPECT_LE(v.x, r.w / 2 + 1e-3);
        }
    }
}

/// Runs the packer on an art folder and build list; its exit status and what it wrote.
int pack(const std::string& art_folder, const std::string& build_list, const std::string& out,
         std::string& said) {
    // The quotes keep a path with spaces one argument, and 2>&1 brings the error stream into the
    // pipe, so said holds the packer's errors too.
    const std::string command = std::string("'") + CHORES_PACKER + "' --art '" + art_folder +
                                "' --build-list '" + build_list + "' --out '" + out + "' --rsvg '" +
                                CHORES_RSVG + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    said.clear();
    char buffer[512];
    // A line longer than the buffer arrives in pieces, which appending joins again.
    while (std::fgets(buffer, sizeof buffer, p))
        said += buffer;
    // Waits for the packer to end, so it must come after the output is read to its end.
    const int status = pclose(p);
    // A packer killed by a signal gives -1, so a crash is never taken for the exit status 1 of a
    // reported error.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* fixture_list = R"({"scenes": ["s.json"], "sprites": [
    {"name": "Gem", "file": "g.png", "width": 16, "height": 16}]})";
// Any width and height will do, despite the name. The viewBox equals the size, so one unit is one
// pixel and the rectangle fills the picture.
std::string square_svg(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"/></svg>";
}

TEST(ArtPacker, BadArtFailsNamingTheFileAndWhy) {
    const std::string gem_list = R"({"atlases": [{"name": "ui", "sprites": [
        {"name": "Gem", "svg": "ui/gem.svg"}]}]})";
    // Being last with a default, list can be left out: only the case of the too large atlas gives
    // its own.
    struct Case {
        const char* what;
        std::string art_json, svg;  // svg empty: none written
        std::string file, reason;   // what the error names
        std::string list = fixture_list;
    };
    // Each case breaks one thing and leaves the rest valid, so the error can have one cause. In
    // the last, the SVG and the build list agree on 2100 x 2100, and only the limit is passed:
    // 2104 with the space around the sprite, doubled to 4208 at 2x.
    const std::vector<Case> cases = {
        {"a picture of another size", gem_list, square_svg(16, 20), "ui/gem.svg",
         "is not sprite \"Gem\"'s 16 x 16"},
        {"a size with units", gem_list,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16px\" height=\"16\"/>", "ui/gem.svg",
         "not a plain number"},
        {"an SVG rsvg-convert cannot read", gem_list,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><rect </svg>",
         "ui/gem.svg", "rsvg-convert cannot render it"},
        {"a file art.json names that is not there", gem_list, "", "ui/gem.svg",
         "there is no such file"},
        {"a sprite the build list does not have",
         R"({"atlases": [{"name": "ui", "sprites": [{"name": "Moon", "svg": "ui/gem.svg"}]}]})",
         square_svg(16, 16), "ui/gem.svg", "\"Moon\" is not in the build list"},
        {"an art list that is not JSON", "{\"atlases\": [", square_svg(16, 16), "art.json",
         "is not JSON"},
        {"a path out of the art folder",
         R"({"atlases": [{"name": "ui", "sprites": [{"name": "Gem", "svg": "../gem.svg"}]}]})",
         square_svg(16, 16), "art.json", "expected a path inside the art folder"},
        {"an atlas too large to decode", gem_list, square_svg(2100, 2100), "art.json",
         "atlas \"ui\" at 2x is 4208 x 4208 pixels, more than the game decodes",
         R"({"scenes": ["s.json"], "sprites": [
            {"name": "Gem", "file": "g.png", "width": 2100, "height": 2100}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no file or index from an earlier one can affect it.
        host_test::TempDir dir;
        const std::string list = dir.write("build.json", c.list);
        dir.write("art/art.json", c.art_json);
        if (!c.svg.empty()) dir.write("art/ui/gem.svg", c.svg);
        std::string said;
        // Exactly 1, not merely nonzero: a shell that cannot find the packer gives 127, and pack
        // gives -1 when the packer did not exit normally.
        EXPECT_EQ(pack(dir.path("art"), list, dir.path("out"), said), 1);
        EXPECT_THAT(said, HasSubstr(dir.path("art/" + c.file) + ": "));
        EXPECT_THAT(said, HasSubstr(c.reason));
        EXPECT_FALSE(fs::exists(dir.path("out/atlases.json"))) << "no index of a failed build";
    }
}

TEST(ArtPacker, WithoutAnArtListTheIndexNamesNoAtlas) {
    host_test::TempDir dir;
    const std::string list = dir.write("build.json", fixture_list);
    std::string said;
    // No art folder is written at all. A missing art list is a success with an empty index, unlike
    // one that is there but cannot be read as JSON.
    ASSERT_EQ(pack(dir.path("art"), list, dir.path("out"), said), 0) << said;
    art::SpriteAtlases atlases;
    std::string error;
    ASSERT_TRUE(atlases.load(dir.path("out"), error)) << error;
    EXPECT_TRUE(atlases.empty());
}

// Takes only the build list's path: the check finds the art folder beside it, so the tests lay out
// art/art.json next to build.json.
std::vector<std::string> check(const std::string& list) {
    std::vector<std::string> out;
    for (const host::Problem& p :
         host::check_level_files({list}, [] { return app::make_game_runtime(); }))
        out.push_back(p.text());
    return out;
}

TEST(ArtCheck, ABuildListSpriteWithoutAPictureOrOfAnotherSizeIsAProblem) {
    // The complete fixture must give no problem, which shows that those found below come from the
    // art and not from the check itself.
    EXPECT_THAT(check(fixture + "/build.json"), ::testing::IsEmpty());

    host_test::TempDir dir;
    // The build list names this scene, so it has to exist; being empty, it adds no problems of its
    // own.
    dir.write("s.json", R"({"objects": []})");
    const std::string list = dir.write("build.json", R"({"scenes": ["s.json"], "sprites": [
        {"name": "Gem", "file": "g.png", "width": 16, "height": 16},
        {"name": "Button", "file": "b.png", "width": 32, "height": 12},
        {"name": "Lamp", "file": "l.png", "width": 8, "height": 8}]})");
    // Lamp is left out here, and Button_Pressed has no entry in the build list: as a variant it is
    // held to the 32 x 12 of Button.
    dir.write("art/art.json", R"({"atlases": [{"name": "ui", "sprites": [
        {"name": "Gem", "svg": "ui/gem.svg"},
        {"name": "Button", "svg": "ui/button.svg"},
        {"name": "Button_Pressed", "svg": "ui/button_pressed.svg"}]}]})");
    dir.write("art/ui/gem.svg", square_svg(16, 16));
    dir.write("art/ui/button.svg", square_svg(30, 12));
    // Right in width and one pixel short in height, while button.svg is wrong in width alone, so
    // both dimensions are shown to be compared.
    dir.write("art/ui/button_pressed.svg", square_svg(32, 11));
    // The match is exact in number but not in order, so a problem reported for Gem, whose picture
    // is right, would fail it.
    EXPECT_THAT(
        check(list),
        ::testing::UnorderedElementsAre(
            dir.path("art/ui/button.svg") +
                ": its size 30 x 12 is not sprite \"Button\"'s 32 x 12 in the build list",
            dir.path("art/ui/button_pressed.svg") +
                ": its size 32 x 11 is not sprite \"Button_Pressed\"'s 32 x 12 in the build list",
            list + ": sprites: sprite \"Lamp\" has no picture in " + dir.path("art/art.json") +
                ": it is drawn as a placeholder"));
}

}  // namespace
