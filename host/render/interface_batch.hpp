#pragma once
// The interface of one frame as triangles in window pixels: the widgets in layout order, each
// picture or panel under its text, then the gui pass's labels. Flat areas and glyphs sample the
// same coverage atlas (flat ones its solid corner), so the whole interface is one draw.
//
// How widgets look:
// - an Image with a sprite an atlas holds: its picture, stretched over the rectangle or, when
//   the sprite has 9-slice borders, with its corners kept at their size (times the canvas's
//   scale) and its edges and middle stretched; tinted by the image's colour. The 2x picture is
//   used once the picture is drawn larger than its reference size, else the 1x one;
// - an Image with a sprite no atlas holds: a placeholder picture, a flat colour of the sprite's
// name (the same
//   name always the same colour) tinted by the image's colour, with the name written small in
//   its middle when it fits and the widget has no text of its own or in a child; without a
//   sprite, a rectangle of the image's colour;
// - a picture over the whole of a parent that shows a picture of its own is a frame (its rim
//   only); over a parent that shows nothing it is a background that covers what lies under it;
// - a filled Image shows fill_amount of it: a square picture (its longer side at most 1.25 times
//   the shorter; the sprite's pixel size decides, else the rectangle's) as a clockwise sweep from
//   twelve o'clock over its rectangle; a wide one as a bar from the left; a tall one as a bar
//   from the bottom. The name is not written on a filled image;
// - a Button without an Image of its own: a neutral panel with a darker rim;
// - a Button that is not interactable: its picture `<Sprite>_Disabled` when an atlas holds one,
//   else its picture or panel greyed; the pressed one: `<Sprite>_Pressed`, else darker;
// - a Text: in its colour at font_size times the canvas's scale, centred in its rectangle and
//   wrapped at its width; one whose lines would stand out of its rectangle is drawn smaller,
//   till they fit (not below min_fitted_text_size);
// - a label: at its font size (0 or less: default_label_size) where its anchor says, wrapped at
//   its rectangle's width;
// - a MiniMap: the map of the world it shows, over its picture if it has one (minimap_drawing).
#include <set>
#include <string>
#include <vector>

#include "host/art/sprite_atlases.hpp"
#include "host/gui/gui.hpp"
#include "host/render/glyph_atlas.hpp"
#include "host/render/minimap_pips.hpp"
#include "host/render/text_layout.hpp"
#include "host/render/widget_layout.hpp"

namespace host {
class Image;
class Button;
}  // namespace host

namespace host::render {

inline constexpr int default_label_size = 16;
/// The sprite names written on placeholder pictures: at most this many pixels high.
inline constexpr int sprite_name_size = 12;
/// A Text too long for its rectangle is shrunk to fit, but not below this many pixels.
inline constexpr int min_fitted_text_size = 10;

struct UiVertex {
    float x, y;  // window pixels from the upper-left corner
    float u, v;  // in the atlas
    float colour[4];
};

/// Which part of a picture a fill shows.
enum class FillStyle { sweep, bar_from_left, bar_from_bottom };
/// The fill's style for a picture of w x h (sprite pixels or the rectangle's size).
[[nodiscard]] FillStyle fill_style_of(float w, float h);

/// A stretch of the batch's vertices drawn with one texture: from `first` to the next run's
/// first (the last run: to the end). picture -1: the glyph atlas; else an atlas picture,
/// sheet * 2 + scale index (art::atlas_scales), greyed: drawn as greyed() makes a colour.
struct UiRun {
    std::size_t first = 0;
    int picture = -1;
    bool greyed = false;
};

/// Where a picture lies in its atlas, as texture coordinates over a window rectangle.
struct PictureArea {
    int picture = -1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool greyed = false;
};

class InterfaceBatch {
public:
    /// pictures: the sprite atlases to draw sprites from (null or empty: placeholders only).
    explicit InterfaceBatch(GlyphAtlas& atlas, const art::SpriteAtlases* pictures = nullptr)
        : atlas_(atlas), layout_(atlas), pictures_(pictures) {}

    /// Replaces the triangles with those of widgets (pressed: the control held down) and labels.
    void build(const std::vector<Widget>& widgets, const Object* pressed,
               const std::vector<DrawnLabel>& labels);

    [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }
    /// The vertices' runs by texture, in order; empty when there are no vertices.
    [[nodiscard]] const std::vector<UiRun>& runs() const { return runs_; }
    /// The sprite names drawn as placeholders for the first time since the last call.
    [[nodiscard]] std::vector<std::string> take_new_placeholders();

    // The pieces, for one rectangle each (in window pixels):
    void add_rect(const Rect& r, Color c);
    /// fill in [0, 1] of r, in the style.
    /// With an area, the part of its picture under the fill, as if over the whole of r.
    void add_fill(const Rect& r, float fill, FillStyle style, Color c,
                  const PictureArea* area = nullptr);
    /// A picture's area stretched over r.
    void add_picture(const Rect& r, const PictureArea& area, Color c);
    void add_text(std::string_view text, int pixel_size, const Rect& box, TextAnchor anchor,
                  Color c);
    void add_triangle(float x0, float y0, float x1, float y1, float x2, float y2, Color c);
    /// Starts an empty batch for pieces added one by one.
    void clear() {
        vertices_.clear();
        runs_.clear();
    }
    /// The largest size up to pixel_size at which text, wrapped, lies inside box.
    [[nodiscard]] int fitting_size(std::string_view text, int pixel_size, const Rect& box);

private:
    /// The nearest widget a widget lies in: its window rectangle, and whether it draws a picture
    /// or panel of its own.
    struct ParentWidget {
        Rect rect;
        bool shows_something = false;
    };
    /// `parent`: null for a canvas.
    void add_widget(const Widget& w, const Object* pressed, const ParentWidget* parent);
    /// Draws an image's sprite from its atlas; false when no atlas holds it.
    bool add_atlas_image(const Widget& w, const Image& image, const Button* button, bool pressed);
    /// The sheet sprite's picture area at scale index k.
    [[nodiscard]] PictureArea area_of(const art::SpriteAtlases::Found& f, int k,
                                      const art::PixelRect& px) const;
    /// Starts a run when the texture changes.
    void use(int picture, bool greyed = false) {
        if (runs_.empty() || runs_.back().picture != picture || runs_.back().greyed != greyed)
            runs_.push_back({vertices_.size(), picture, greyed});
    }
    void add_mapped_triangle(const float (&xy)[6], const Rect& over, const PictureArea& area,
                             Color c);

    GlyphAtlas& atlas_;
    TextLayout layout_;
    const art::SpriteAtlases* pictures_;
    std::vector<UiVertex> vertices_;
    std::vector<UiRun> runs_;
    std::set<std::string, std::less<>> placeholders_seen_;
    std::vector<std::string> new_placeholders_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<MapPip> minimap_pips_;
};

}  // namespace host::render
