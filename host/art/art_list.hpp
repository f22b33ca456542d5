#pragma once
// The art's source list (data/art/art.json): which SVG is each sprite's picture, grouped into the
// atlases the game loads, with each sprite's 9-slice borders and pivot. Read by the atlas packer
// at build time and by `chores check`.
#include <optional>
#include <string>
#include <vector>

namespace host::art {

struct ArtSprite {
    std::string name;
    /// Relative to the art folder (data/art/).
    std::string svg;
    /// Borders in reference units: left, bottom, right, top. All 0: stretched whole.
    float slice[4] = {0, 0, 0, 0};
    /// As fractions of the sprite's size from its bottom-left corner.
    float pivot[2] = {0.5f, 0.5f};
};

struct ArtAtlas {
    std::string name;
    std::vector<ArtSprite> sprites;
};

struct ArtList {
    std::vector<ArtAtlas> atlases;
};

/// A place in the list and what is wrong there ("atlases[0].sprites[2].svg: ...").
struct ArtProblem {
    std::string where;
    std::string message;
};

/// The list in art_json (a file's path); nullopt with the problems when the file cannot be read
/// or is not JSON. A list that reads but has bad entries comes back without them, each one a
/// problem.
[[nodiscard]] std::optional<ArtList> read_art_list(const std::string& art_json,
                                                   std::vector<ArtProblem>& problems);

/// The size a sprite named `name` must have by the build list's sizes: its own entry's, or, for
/// `<Name>_Pressed` and `<Name>_Disabled`, the entry of `<Name>`. False when neither is listed.
struct SpriteSize {
    int width = 0, height = 0;
};
template <class Lookup>
bool listed_size(const std::string& name, Lookup&& size_of, SpriteSize& out) {
    if (size_of(name, out)) return true;
    for (const char* suffix : {"_Pressed", "_Disabled"}) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            return size_of(name.substr(0, name.size() - s.size()), out);
    }
    return false;
}

/// The root element's width and height attributes of an SVG file (plain numbers, no units).
/// False with the reason when the file cannot be read or they are missing or not numbers.
bool read_svg_size(const std::string& svg_file, double& width, double& height, std::string& error);

}  // namespace host::art
