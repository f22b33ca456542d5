#pragma once
// Draws one frame of the game into the current OpenGL framebuffer: the world through the active
// camera, then the interface's widgets and the gui pass's labels over it. Everything comes from
// the runtime's objects as they are after the last logic frame; nothing is changed.
//
// It needs a current OpenGL 3.3 core context and keeps to what OpenGL ES 3.0 also has.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/way_marks.hpp"
#include "host/render/widget_layout.hpp"

#include "host/render/font.hpp"  // default_font_file

namespace host {
class Object;
class Runtime;
}  // namespace host

namespace host::render {

class Font;

/// What the window shows without a camera (the menu scenes): the interface on a plain ground.
inline constexpr struct { float r, g, b; } background_colour{0.13f, 0.14f, 0.17f};

/// What the drawing needs beyond the runtime.
struct FrameInput {
    /// The control a pointer is held on: drawn pressed.
    const Object* pressed = nullptr;
    /// An on-screen joystick's knob under a thumb: it and its children are drawn moved by
    /// (knob_x, knob_y) window pixels from where the layout puts them.
    const Object* knob = nullptr;
    float knob_x = 0, knob_y = 0;
};

class FrameDrawer {
public:
    /// Null, with the reason in error, when the font cannot be read or the GL objects cannot be
    /// made (no context, a shader the driver refuses).
    static std::unique_ptr<FrameDrawer> create(const std::string& font_file, std::string& error);
    /// The same with a font already open (Font::open), which the drawer keeps.
    static std::unique_ptr<FrameDrawer> create(std::unique_ptr<Font> font, std::string& error);
    /// The same with the sprite atlases of atlas_folder (empty: none, every sprite a
    /// placeholder) rather than those art::default_atlas_folder finds.
    static std::unique_ptr<FrameDrawer> create(std::unique_ptr<Font> font,
                                               const std::string& atlas_folder, std::string& error);
    virtual ~FrameDrawer() = default;

    /// Draws the frame into a framebuffer of width x height pixels. A sprite that no atlas holds
    /// is drawn as a placeholder, said on standard error the first time: `no picture for sprite
    /// "X": drawn as a placeholder`.
    virtual void draw(Runtime& rt, int width, int height, const FrameInput& input) = 0;

    /// The widgets as the last draw laid them out (a knob under a thumb moved with it), in
    /// drawing order: what a screenshot of that frame shows. Empty before the first draw.
    [[nodiscard]] virtual const std::vector<Widget>& drawn_widgets() const = 0;
    /// The window rectangle the glyphs of text cover when drawn as a Text of pixel_size centred
    /// in box and wrapped at its width; nullopt when no glyph would be drawn.
    [[nodiscard]] virtual std::optional<Rect> text_ink(std::string_view text, int pixel_size,
                                                       const Rect& box) = 0;
    /// The way-finding markers the last draw showed over the world (a diamond, or an arrow at the
    /// window's edge), in window pixels. Empty before the first draw and without a camera.
    [[nodiscard]] virtual const std::vector<DrawnMarker>& drawn_markers() const = 0;
    /// The sprites drawn as placeholders so far, in the order first drawn, each once.
    /// (A drawer that draws no pictures has none.)
    [[nodiscard]] virtual const std::vector<std::string>& placeholders() const {
        static const std::vector<std::string> none;
        return none;
    }
};

/// Writes the current framebuffer's width x height pixels as a PNG file; false with the reason in
/// error when it cannot be written.
bool save_screenshot(const std::string& png_file, int width, int height, std::string& error);

}  // namespace host::render
