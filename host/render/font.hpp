#pragma once
// A font file opened with FreeType: which glyph stands for a character, and each glyph's
// coverage bitmap and metrics at a pixel size. No OpenGL here, so text layout is tested without
// a window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::render {

/// DejaVu Sans, where Debian's fonts-dejavu-core puts it: the window draws with it unless told
/// otherwise, and the level check measures texts with it.
inline constexpr const char* default_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// A glyph drawn at one pixel size: its coverage (one byte a pixel, rows from the top), where it
/// sits against the pen on the baseline, and how far the pen moves on.
struct GlyphBitmap {
    int width = 0, height = 0;
    /// From the pen to the bitmap's left edge, and from the baseline up to its top row.
    int left = 0, top = 0;
    float advance = 0;
    std::vector<std::uint8_t> coverage;
};

/// A line of text at one pixel size, in pixels: above the baseline, below it (positive), and from
/// one baseline to the next.
struct LineMetrics {
    float ascender = 0, descender = 0, height = 0;
};

class Font {
public:
    /// The largest pixel size drawn; larger sizes are drawn at it.
    static constexpr int max_pixel_size = 256;

    /// Null with "cannot read the font FILE: why" in error when the file cannot be read (only a
    /// regular file of at most host::kMaxFontBytes is: a FIFO is refused without waiting on it)
    /// or FreeType cannot make a scalable font of it. The file is read whole when it opens.
    static std::unique_ptr<Font> open(const std::string& file, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph of a character; 0, the font's missing glyph, when it has none.
    [[nodiscard]] unsigned glyph_index(char32_t c) const;
    [[nodiscard]] LineMetrics line_metrics(int pixel_size);
    /// The glyph rendered at pixel_size (clamped to [1, max_pixel_size]); false when FreeType
    /// cannot render it (it is then drawn as nothing).
    bool render(unsigned glyph, int pixel_size, GlyphBitmap& out);

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);
    void use_size(int pixel_size);
    std::unique_ptr<Face> face_;
    int size_ = 0;
};

/// The pixel size a font size asks for: rounded, at least 1 and at most Font::max_pixel_size.
[[nodiscard]] int pixel_size_of(float font_size);

}  // namespace host::render
