/*
 * Turns a UTF-8 string into placed glyphs in three passes: decode to characters, fetch one atlas
 * glyph for each, then cut the row into lines and place them by the anchor. chars_ and glyphs_ run
 * in parallel and lines_ holds index ranges into both, so the passes must run in that order. These
 * members are refilled by each lay_out call, which makes one TextLayout unfit for use by two
 * threads at once.
 */
#include "host/render/text_layout.hpp"

#include <algorithm>
#include <cmath>

namespace host::render {

// Each sequence is checked as a whole before it is accepted. E2 82 AC gives 2, then 0x82, then
// 0x20AC as the six-bit groups are shifted in.
void decode_utf8(std::string_view text, std::u32string& out) {
    constexpr char32_t replacement = 0xFFFD;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int follow = 0;
        char32_t c = 0;
        // The smallest value that needs this many bytes. It turns down overlong forms: C0 80 would
        // decode to 0, below 0x80.
        char32_t least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            follow = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            follow = 3, c = lead & 0x07, least = 0x10000;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < text.size() && j <= i + static_cast<std::size_t>(follow); ++j) {
            const auto b = static_cast<unsigned char>(text[j]);
            if ((b & 0xC0) != 0x80) break;
            c = (c << 6) | (b & 0x3F);
        }
        if (j != i + 1 + static_cast<std::size_t>(follow) || c < least || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            // A broken sequence stands for one replacement; its lead byte alone is passed over.
            out.push_back(replacement);
            // The bytes after the lead are read again on their own, so a good character behind a
            // cut-off sequence survives: E2 82 followed by A gives two replacements, then A.
            ++i;
            continue;
        }
        out.push_back(c);
        i = j;
    }
}

float TextLayout::width_of(std::size_t begin, std::size_t end) const {
    while (end > begin && chars_[end - 1] == U' ')
        --end;  // trailing spaces do not count for the line's place
    float w = 0;
    for (std::size_t i = begin; i < end; ++i)
        w += glyphs_[i].advance;
    return w;
}

// Greedy wrapping in one pass. With advances of 10 and a max_width of 45, "aa bb" overflows at the
// last b: the line ends at the space, the next starts at the first b, and the width restarts at 10
// before the last b is added.
void TextLayout::break_lines(float max_width, bool wrap) {
    lines_.clear();
    word_broken_ = false;
    std::size_t start = 0;
    std::ptrdiff_t space = -1;  // the last space of the line so far
    float width = 0;
    // Ends the line before `end` and starts the next at `next`; characters between them, a line
    // break or the space wrapped at, belong to no line.
    auto end_line = [&](std::size_t end, std::size_t next) {
        lines_.push_back({start, end, width_of(start, end)});
        start = next;
        space = -1;
        width = 0;
        for (std::size_t k = start; k < next; ++k)
            width += glyphs_[k].advance;
    };
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const char32_t c = chars_[i];
        if (c == U'\n') {
            end_line(i, i + 1);
            continue;
        }
        const float a = glyphs_[i].advance;
        // A space may hang over the edge, as width_of leaves it out at a line's end. The first
        // character of a line is taken however wide it is, otherwise an empty line would come
        // before it.
        if (wrap && i > start && c != U' ' && width + a > max_width) {
            // A space that opens the line is no place to break: the line before it would be empty.
            if (space > static_cast<std::ptrdiff_t>(start)) {
                const auto s = static_cast<std::size_t>(space);
                std::size_t next = s + 1;
                end_line(s, next);
                for (std::size_t k = next; k < i; ++k)
                    width += glyphs_[k].advance;
            } else {
                word_broken_ = true;
                end_line(i, i);
            }
        }
        if (c == U' ') space = static_cast<std::ptrdiff_t>(i);
        width += a;
    }
    // Runs even with nothing left over, so empty text has one line and text ending in a line break
    // has an empty last one.
    end_line(chars_.size(), chars_.size());
}

TextExtent TextLayout::lay_out(std::string_view text, int pixel_size, Rect box, TextAnchor anchor,
                               bool wrap, std::vector<PlacedGlyph>& out) {
    chars_.clear();
    decode_utf8(text, chars_);
    auto take_glyphs = [&] {
        glyphs_.clear();
        // A line break gets an empty glyph, which keeps the indices of glyphs_ and chars_ equal.
        for (char32_t c : chars_)
            glyphs_.push_back(c == U'\n' ? AtlasGlyph{} : atlas_.glyph(c, pixel_size));
    };
    // A glyph rendered late may start the atlas over, and the cells taken before it are gone:
    // they are taken again, into the new picture, which has room for one text.
    const auto generation = atlas_.generation();
    take_glyphs();
    if (atlas_.generation() != generation) take_glyphs();
    break_lines(box.w, wrap);

    const LineMetrics m = atlas_.line_metrics(pixel_size);
    const float line_h = m.height > 0 ? m.height : static_cast<float>(pixel_size);
    TextExtent extent;
    extent.lines = static_cast<int>(lines_.size());
    extent.word_broken = word_broken_;
    extent.height = line_h * static_cast<float>(lines_.size());
    for (const Line& l : lines_)
        extent.width = std::max(extent.width, l.width);

    // Anchors count row by row, three to a row: value 5 is column 2, row 1, so right-aligned and
    // centred in height.
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float top = box.y;
    if (row == 1) top += (box.h - extent.height) / 2;
    if (row == 2) top += box.h - extent.height;
    // The leading beyond the glyphs' own height is shared above and below each line.
    const float baseline0 = top + (line_h - m.ascender - m.descender) / 2 + m.ascender;
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const Line& l = lines_[n];
        float x = box.x;
        if (column == 1) x += (box.w - l.width) / 2;
        if (column == 2) x += box.w - l.width;
        // Only the line's start is rounded here; advances add up unrounded and each glyph is
        // rounded when placed, so rounding errors do not pile up along the line.
        float pen = std::round(x);
        const float baseline = std::round(baseline0 + line_h * static_cast<float>(n));
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const AtlasGlyph& g = glyphs_[i];
            // A glyph without a picture, such as a space, adds nothing to out but still moves the
            // pen.
            if (g.w > 0 && g.h > 0)
                out.push_back({std::round(pen + static_cast<float>(g.left)),
                               baseline - static_cast<float>(g.top), g});
            pen += g.advance;
        }
    }
    return extent;
}

}  // namespace host::render
