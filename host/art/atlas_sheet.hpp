#pragma once
// A built atlas: its sprites' pictures packed into one picture at each of two scales,
// `<atlas>@1x.png` and `<atlas>@2x.png`, and `<atlas>.json` beside them saying where each sprite
// lies in each, its pivot and its 9-slice borders. The packer writes them at build time; the
// window reads them. `atlases.json` in the same folder names the atlases built.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace host::art {

/// The two scales an atlas is built at: [0] 1 picture pixel per reference unit, [1] 2.
inline constexpr int atlas_scales[2] = {1, 2};

/// Transparent pixels around each sprite (at 1x; twice that at 2x), so that a filtered sample at
/// a sprite's edge never reaches its neighbour.
inline constexpr int atlas_padding = 2;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // x, y of the upper-left corner, rows from the top
};

struct SheetSprite {
    std::string name;
    /// The reference size, in canvas units.
    int width = 0, height = 0;
    /// Where it lies in the picture at each scale (atlas_scales).
    PixelRect at[2];
    float pivot[2] = {0.5f, 0.5f};
    /// Left, bottom, right, top, in reference units.
    float slice[4] = {0, 0, 0, 0};

    [[nodiscard]] bool sliced() const {
        return slice[0] > 0 || slice[1] > 0 || slice[2] > 0 || slice[3] > 0;
    }
};

struct AtlasSheet {
    std::string name;
    /// The pictures' sizes at each scale.
    int width[2] = {0, 0}, height[2] = {0, 0};
    std::vector<SheetSprite> sprites;
};

/// The file names of an atlas's picture at scale index s and of its sheet.
[[nodiscard]] std::string picture_file_name(const std::string& atlas, int s);
[[nodiscard]] std::string sheet_file_name(const std::string& atlas);
inline constexpr const char* atlas_index_file = "atlases.json";

/// Places rectangles of the given sizes (at 1x) in one picture, in shelves, each with
/// atlas_padding around it: the rectangles in the order given, and the picture's size. The
/// picture is as wide as the widest rectangle or the square root of the area they need,
/// whichever is more, so the result stays roughly square.
struct Packing {
    int width = 0, height = 0;
    std::vector<PixelRect> rects;
};
[[nodiscard]] Packing pack_rectangles(const std::vector<PixelRect>& sizes);

[[nodiscard]] nlohmann::json sheet_json(const AtlasSheet& sheet);
/// False with the reason when j is not a sheet or a rectangle lies outside its picture.
bool read_sheet(const nlohmann::json& j, AtlasSheet& out, std::string& error);

}  // namespace host::art
