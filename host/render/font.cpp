/*
 * Opens a font file through FreeType and hands out glyph indexes, line metrics and coverage
 * bitmaps. Font::open builds a Face step by step and wraps it in a Font only when every step has
 * succeeded. The face holds one current pixel size, shared by line_metrics and render, so both go
 * through use_size before they read from it.
 */
#include "host/render/font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "host/files/data_file.hpp"

namespace host::render {

struct Font::Face {
    std::vector<std::uint8_t> bytes;  // the file, which the face reads from while it lives
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library that made it, and bytes, a member, is freed only after this
    // body. The null checks let open drop a Face at whatever step it failed.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {
std::string freetype_reason(FT_Error e) {
    // FreeType gives null here when it was built without its error texts, hence the number
    // instead.
    if (const char* s = FT_Error_String(e)) return s;
    return "FreeType error " + std::to_string(e);
}
}  // namespace

std::unique_ptr<Font> Font::open(const std::string& file, std::string& error) {
    auto face = std::make_unique<Face>();
    // Read here rather than by FreeType, which would open whatever the name is and wait on a FIFO.
    host::FileProblem problem;
    if (!host::read_data_file(file, host::kMaxFontBytes, face->bytes, problem)) {
        error = "cannot read the font " + file + ": " + problem.why();
        return nullptr;
    }
    if (FT_Error e = FT_Init_FreeType(&face->library)) {
        error = "cannot read the font " + file + ": " + freetype_reason(e);
        return nullptr;
    }
    // FreeType does not copy the buffer, so bytes must not be resized or changed from here on.
    if (FT_Error e = FT_New_Memory_Face(face->library, face->bytes.data(),
                                        static_cast<FT_Long>(face->bytes.size()), 0, &face->face)) {
        error = "cannot read the font " + file + ": " + freetype_reason(e);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face->face)) {
        error = "cannot read the font " + file + ": not a scalable font";
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(std::move(face)));
}

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Font::~Font() = default;

int pixel_size_of(float font_size) {
    // Written as a negation so that a size that is not a number also gives 1. The cap below comes
    // before rounding, which keeps huge values within what an int holds: 12.5 gives 13, 300 gives
    // 256.
    if (!(font_size >= 1)) return 1;
    return static_cast<int>(std::lround(std::min(font_size, float{Font::max_pixel_size})));
}

void Font::use_size(int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, max_pixel_size);
    // size_ starts at 0, which the clamp never yields, so the first call does set a size. It is
    // recorded only on success, so a refused size is tried again next time.
    if (pixel_size == size_) return;
    if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixel_size)) == 0)
        size_ = pixel_size;
}

unsigned Font::glyph_index(char32_t c) const {
    return FT_Get_Char_Index(face_->face, static_cast<FT_ULong>(c));
}

LineMetrics Font::line_metrics(int pixel_size) {
    use_size(pixel_size);
    const FT_Size_Metrics& m = face_->face->size->metrics;
    // FreeType counts these in 64ths of a pixel and has the descender negative below the baseline:
    // -192 becomes 3.
    return {static_cast<float>(m.ascender) / 64, static_cast<float>(-m.descender) / 64,
            static_cast<float>(m.height) / 64};
}

bool Font::render(unsigned glyph, int pixel_size, GlyphBitmap& out) {
    use_size(pixel_size);
    out = {};
    FT_Face f = face_->face;
    if (FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT) ||
        FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL))
        return false;
    const FT_Bitmap& b = f->glyph->bitmap;
    // The copy below takes one byte for each pixel, which holds only for this mode.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out.width = static_cast<int>(b.width);
    out.height = static_cast<int>(b.rows);
    out.left = f->glyph->bitmap_left;
    out.top = f->glyph->bitmap_top;
    out.advance = static_cast<float>(f->glyph->advance.x) / 64;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        // Rows in FreeType's buffer are pitch bytes apart, which may be more than the width;
        // coverage is packed without that padding. A blank glyph such as a space copies nothing
        // but keeps its advance.
        const unsigned char* src = b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch;
        std::copy(src, src + out.width, out.coverage.begin() + row * out.width);
    }
    return true;
}

}  // namespace host::render
