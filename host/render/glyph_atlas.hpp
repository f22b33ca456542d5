#pragma once
// Glyphs packed into one coverage picture, rendered the first time a size of them is asked for
// and kept. The picture lives in memory; whoever draws with it uploads the rows that changed.
// When it is full it starts over empty (a new generation), so a screen that cycles through many
// sizes never needs more than one picture.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/render/font.hpp"

namespace host::render {

/// A glyph at one pixel size, as placed in the atlas.
struct AtlasGlyph {
    /// Its cell in atlas pixels (w or h 0: nothing to draw, a space).
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;
    float advance = 0;
};

class GlyphAtlas {
public:
    static constexpr int size = 1024;

    explicit GlyphAtlas(Font& font);

    [[nodiscard]] Font& font() const { return font_; }
    /// The glyph of character c at pixel_size, rendered now if it is new.
    const AtlasGlyph& glyph(char32_t c, int pixel_size);
    [[nodiscard]] LineMetrics line_metrics(int pixel_size);

    /// size x size bytes of coverage, rows from the top.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// A fully covered pixel: flat quads sample it, so text and panels share one draw.
    [[nodiscard]] static constexpr int solid_x() { return 0; }
    [[nodiscard]] static constexpr int solid_y() { return 0; }
    /// Counts the times it started over.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    /// The rows [first, last) changed since the last take_dirty_rows (first == last: none).
    struct Rows {
        int first = 0, last = 0;
    };
    Rows take_dirty_rows();

private:
    void start_over();
    bool place(int w, int h, int& x, int& y);

    Font& font_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::unordered_map<int, LineMetrics> lines_;
    GlyphBitmap scratch_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    Rows dirty_;
    std::uint64_t generation_ = 0;
};

}  // namespace host::render
