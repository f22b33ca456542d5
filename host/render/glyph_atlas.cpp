/*
 * Packs glyph coverage into one square picture, on shelves filled from left to right and stacked
 * downwards. glyph() answers from its cache; a new glyph is rendered into the scratch bitmap,
 * given a cell by place(), copied into the picture and added to the dirty rows, which the drawing
 * side collects with take_dirty_rows(). When no cell is left, start_over() empties picture and
 * cache together and raises the generation, so cells handed out earlier no longer hold their
 * glyphs.
 */
#include "host/render/glyph_atlas.hpp"

#include <algorithm>

namespace host::render {

namespace {
/// Blank pixels around each glyph, so a sample at a cell's edge never reads its neighbour.
constexpr int padding = 1;
/// The solid cell in the corner.
constexpr int solid_cell = 2;
}  // namespace

GlyphAtlas::GlyphAtlas(Font& font) : font_(font), pixels_(std::size_t{size} * size, 0) {
    start_over();
    // The first filling is not a restart, so the count made by start_over() is taken back.
    generation_ = 0;
}

void GlyphAtlas::start_over() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    for (int y = 0; y < solid_cell; ++y)
        for (int x = 0; x < solid_cell; ++x)
            pixels_[static_cast<std::size_t>(y) * size + x] = 255;
    shelf_x_ = solid_cell + padding;
    shelf_y_ = 0;
    shelf_h_ = solid_cell;
    dirty_ = {0, size};
    ++generation_;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w + padding > size || h + padding > size) return false;
    // Padding is kept to the right and below: with w 30 at shelf_x_ 1000, 1000 + 30 + 1 passes
    // 1024.
    if (shelf_x_ + w + padding > size) {  // the shelf is full: a new one below it
        shelf_y_ += shelf_h_ + padding;
        shelf_x_ = 0;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h + padding > size) return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w + padding;
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

const AtlasGlyph& GlyphAtlas::glyph(char32_t c, int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, Font::max_pixel_size);
    const unsigned index = font_.glyph_index(c);
    // Characters with the same glyph index share an entry. The size has the low 16 bits, so it
    // must stay below 65536.
    const std::uint64_t key = (std::uint64_t{index} << 16) | static_cast<std::uint64_t>(pixel_size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    AtlasGlyph g;
    if (font_.render(index, pixel_size, scratch_)) {
        g.left = scratch_.left;
        g.top = scratch_.top;
        g.advance = scratch_.advance;
        int x = 0, y = 0;
        if (scratch_.width > 0 && scratch_.height > 0) {
            if (!place(scratch_.width, scratch_.height, x, y)) {
                start_over();
                // Too big even for the empty atlas: it is kept with w and h 0, so it still
                // advances the line but draws nothing.
                if (!place(scratch_.width, scratch_.height, x, y)) return glyphs_[key] = g;
            }
            g.x = x;
            g.y = y;
            g.w = scratch_.width;
            g.h = scratch_.height;
            for (int row = 0; row < g.h; ++row)
                std::copy_n(scratch_.coverage.begin() + row * g.w, g.w,
                            pixels_.begin() + static_cast<std::ptrdiff_t>(y + row) * size + x);
            // An empty range is replaced before it is widened, or the min with its 0 would mark
            // rows from the top.
            if (dirty_.first == dirty_.last) dirty_ = {y, y + g.h};
            dirty_.first = std::min(dirty_.first, y);
            dirty_.last = std::max(dirty_.last, y + g.h);
        }
    }
    return glyphs_[key] = g;
}

LineMetrics GlyphAtlas::line_metrics(int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, Font::max_pixel_size);
    if (auto it = lines_.find(pixel_size); it != lines_.end()) return it->second;
    return lines_[pixel_size] = font_.line_metrics(pixel_size);
}

GlyphAtlas::Rows GlyphAtlas::take_dirty_rows() {
    const Rows out = dirty_;
    dirty_ = {};
    return out;
}

}  // namespace host::render
