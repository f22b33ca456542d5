#pragma once
// Lays text out in a rectangle of window pixels: UTF-8 decoded (a byte that starts no character
// reads as U+FFFD), broken at line breaks, wrapped at the rectangle's width between words (a word
// wider than the whole line between characters), each line placed by the anchor.
#include <string>
#include <string_view>
#include <vector>

#include "host/gui/screen.hpp"
#include "host/math.hpp"
#include "host/render/glyph_atlas.hpp"

namespace host::render {

/// The characters of UTF-8 text, appended to out.
void decode_utf8(std::string_view text, std::u32string& out);

/// A glyph's cell placed in the window: its upper-left pixel.
struct PlacedGlyph {
    float x = 0, y = 0;
    AtlasGlyph cell;
};

/// The block of lines laid out: its size in pixels and its line count.
struct TextExtent {
    float width = 0, height = 0;
    int lines = 0;
    /// A word was wider than the whole line and broken between its characters.
    bool word_broken = false;
};

class TextLayout {
public:
    explicit TextLayout(GlyphAtlas& atlas) : atlas_(atlas) {}

    /// Appends text's visible glyphs to out. Lines may stand out of box when they do not fit it
    /// (the anchor decides which side): nothing is cut.
    TextExtent lay_out(std::string_view text, int pixel_size, Rect box, TextAnchor anchor,
                       bool wrap, std::vector<PlacedGlyph>& out);

private:
    struct Line {
        std::size_t begin, end;
        float width;
    };
    void break_lines(float max_width, bool wrap);
    [[nodiscard]] float width_of(std::size_t begin, std::size_t end) const;

    GlyphAtlas& atlas_;
    std::u32string chars_;
    std::vector<AtlasGlyph> glyphs_;
    std::vector<Line> lines_;
    bool word_broken_ = false;
};

}  // namespace host::render
