/*
 * Lays out an atlas's sprites and carries the resulting sheet to and from JSON. pack_rectangles
 * works at 1x on sizes alone and touches no pixels. sheet_json and read_sheet mirror each other,
 * so a key or an element order changed in one must change in the other. The reader is strict: the
 * first bad entry refuses the whole sheet, and a sheet it accepts has its rectangles inside the
 * pictures' stated sizes.
 */
#include "host/art/atlas_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>

namespace host::art {

using nlohmann::json;

std::string picture_file_name(const std::string& atlas, int s) {
    return atlas + "@" + std::to_string(atlas_scales[s]) + "x.png";
}

std::string sheet_file_name(const std::string& atlas) {
    return atlas + ".json";
}

// Four sizes of 12 x 12 need 16 x 16 each with padding, an area of 1024, so the width is 32. Two
// fit on a shelf, the rectangles start at (2,2), (18,2), (2,18) and (18,18), and the height is 32.
// No sizes give a 0 x 0 picture.
Packing pack_rectangles(const std::vector<PixelRect>& sizes) {
    Packing out;
    out.rects.resize(sizes.size());
    if (sizes.empty()) return out;
    double area = 0;
    int widest = 0;
    for (const PixelRect& r : sizes) {
        // The cast makes the product a double, so a large area does not overflow int.
        area += static_cast<double>(r.w + 2 * atlas_padding) * (r.h + 2 * atlas_padding);
        widest = std::max(widest, r.w + 2 * atlas_padding);
    }
    out.width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area))));
    // Tallest first: the shelves waste least when what shares one is of a height.
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not sizes: heights 4, 12, 4 give the order 1, 0, 2. Being stable, it keeps
    // equal heights in the order given, so the same input yields the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a].h > sizes[b].h; });
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        const int w = sizes[i].w + 2 * atlas_padding, h = sizes[i].h + 2 * atlas_padding;
        // A new shelf always has room for the rectangle, since the picture is at least as wide as
        // the widest one with its padding.
        if (x + w > out.width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // Stored under the original index, so rects lines up with sizes whatever the sorting did.
        // The padding is left out of the stored rectangle.
        out.rects[i] = {x + atlas_padding, y + atlas_padding, sizes[i].w, sizes[i].h};
        x += w;
        shelf = std::max(shelf, h);
    }
    // y counts finished shelves only, so the last one is added here.
    out.height = y + shelf;
    return out;
}

namespace {

json rect_json(const PixelRect& r) {
    return json::array({r.x, r.y, r.w, r.h});
}

// A rectangle without area or with a negative corner is refused, as are fractions.
bool read_rect(const json& j, PixelRect& r) {
    if (!j.is_array() || j.size() != 4) return false;
    for (const json& v : j)
        if (!v.is_number_integer()) return false;
    r = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0;
}

template <std::size_t N>
bool read_floats(const json& j, float (&out)[N]) {
    if (!j.is_array() || j.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

}  // namespace

// nlohmann::json makes an object of a braced list whose items are all pairs starting with a
// string, and an array of other lists; that is how the number lists here become arrays.
json sheet_json(const AtlasSheet& sheet) {
    json sprites = json::array();
    for (const SheetSprite& s : sheet.sprites)
        sprites.push_back({{"name", s.name},
                           {"width", s.width},
                           {"height", s.height},
                           {"at_1x", rect_json(s.at[0])},
                           {"at_2x", rect_json(s.at[1])},
                           {"pivot", {s.pivot[0], s.pivot[1]}},
                           {"slice", {s.slice[0], s.slice[1], s.slice[2], s.slice[3]}}});
    return {{"name", sheet.name},
            {"size_1x", {sheet.width[0], sheet.height[0]}},
            {"size_2x", {sheet.width[1], sheet.height[1]}},
            {"sprites", sprites}};
}

// Fills a local sheet and moves it to out at the end, so out is untouched on failure.
bool read_sheet(const json& j, AtlasSheet& out, std::string& error) {
    AtlasSheet sheet;
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "expected an atlas sheet with a name";
        return false;
    }
    sheet.name = j["name"].get<std::string>();
    for (int s = 0; s < 2; ++s) {
        const char* key = s == 0 ? "size_1x" : "size_2x";
        const json* size = j.contains(key) ? &j[key] : nullptr;
        if (!size || !size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
            !(*size)[1].is_number_integer()) {
            error = std::string(key) + ": expected [width, height]";
            return false;
        }
        sheet.width[s] = (*size)[0].get<int>();
        sheet.height[s] = (*size)[1].get<int>();
    }
    if (!j.contains("sprites") || !j["sprites"].is_array()) {
        error = "sprites: expected a list";
        return false;
    }
    for (const json& e : j["sprites"]) {
        SheetSprite s;
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            error = "sprites: an entry without a name";
            return false;
        }
        s.name = e["name"].get<std::string>();
        const std::string where = "sprite \"" + s.name + "\": ";
        // The condition also does the reading: read_rect and read_floats fill s as it is
        // evaluated. Each contains must stay ahead of its e[...], because indexing a const json by
        // a missing key is undefined.
        if (!e.contains("width") || !e["width"].is_number_integer() || !e.contains("height") ||
            !e["height"].is_number_integer() || !e.contains("at_1x") || !e.contains("at_2x") ||
            !read_rect(e["at_1x"], s.at[0]) || !read_rect(e["at_2x"], s.at[1]) ||
            !e.contains("pivot") || !read_floats(e["pivot"], s.pivot) || !e.contains("slice") ||
            !read_floats(e["slice"], s.slice)) {
            error = where + "expected width, height, at_1x, at_2x, pivot and slice";
            return false;
        }
        s.width = e["width"].get<int>();
        s.height = e["height"].get<int>();
        // Touching the edge is allowed: in a picture 32 wide, x 18 with w 14 fits and w 15 does
        // not. The sums are made in long, wider than int on 64-bit Linux.
        for (int k = 0; k < 2; ++k)
            if (static_cast<long>(s.at[k].x) + s.at[k].w > sheet.width[k] ||
                static_cast<long>(s.at[k].y) + s.at[k].h > sheet.height[k]) {
                error = where + "its rectangle lies outside the " +
                        std::to_string(atlas_scales[k]) + "x picture";
                return false;
            }
        sheet.sprites.push_back(std::move(s));
    }
    out = std::move(sheet);
    return true;
}

}  // namespace host::art
