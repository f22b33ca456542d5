// The frame: the world through the active camera (or a plain background without one), then the
// interface over it.
#include "host/render/frame_drawer.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <iostream>

#include "host/art/sprite_atlases.hpp"
#include "host/object.hpp"
#include "host/render/font.hpp"
#include "host/render/glyph_atlas.hpp"
#include "host/render/interface_batch.hpp"
#include "host/render/interface_pass.hpp"
#include "host/render/scene_contents.hpp"
#include "host/render/text_layout.hpp"
#include "host/render/way_marks.hpp"
#include "host/render/widget_layout.hpp"
#include "host/render/world_pass.hpp"
#include "host/runtime.hpp"

namespace host::render {

namespace {

// Keeps the fonts, pictures, passes and working lists from frame to frame. draw refills the scene,
// widgets and markers in place, so the lists the accessors return describe the latest frame, while
// placeholders_ only grows.
class GlFrameDrawer final : public FrameDrawer {
public:
    // Members are initialised in the order they are declared: the font before the atlas that
    // refers to it, and pictures_ and pictures_error_ before the load that fills them. A failed
    // load does not stop construction; report tells of it later. marks_ is given no pictures, as
    // it is built with the glyph atlas alone.
    GlFrameDrawer(std::unique_ptr<Font> font, const std::string& atlas_folder)
        : font_(std::move(font)),
          atlas_(*font_),
          pictures_loaded_(pictures_.load(atlas_folder, pictures_error_)),
          batch_(atlas_, &pictures_),
          marks_(atlas_),
          measure_(atlas_) {}

    // Must succeed before the first draw, which uses both passes without checking them. create
    // hands out a drawer only after that.
    bool make_passes(std::string& error) {
        world_ = WorldPass::create(error);
        if (!world_) return false;
        interface_ = InterfacePass::create(atlas_, &pictures_, error);
        return interface_ != nullptr;
    }

    void draw(Runtime& rt, int width, int height, const FrameInput& input) override {
        // A window of no size is treated as one pixel, so that no later step divides by a zero
        // width or height.
        width = std::max(width, 1);
        height = std::max(height, 1);
        glViewport(0, 0, width, height);
        // glClear obeys the write masks and the scissor box, so whatever earlier drawing left set
        // would keep parts of the old frame.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        gather_scene(rt, scene_);
        if (scene_.camera) {
            world_->draw(scene_, width, height);
            draw_way_marks(width, height);
        } else {
            // Without a camera draw_way_marks is not called, and the markers of an earlier frame
            // would otherwise still be reported.
            drawn_markers_.clear();
            glClearColor(background_colour.r, background_colour.g, background_colour.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        lay_out_widgets(rt, width, height, widgets_);
        // Moved after the layout and before the batch is built, so the picture and drawn_widgets
        // agree on where the knob is.
        if (input.knob) move_subtree(widgets_, input.knob, input.knob_x, input.knob_y);
        batch_.build(widgets_, input.pressed, rt.gui().labels());
        interface_->draw(batch_.vertices(), batch_.runs(), width, height);
        // Last, because building the batch and drawing it are what turn up new placeholders and
        // errors.
        report();
    }

    [[nodiscard]] const std::vector<std::string>& placeholders() const override {
        return placeholders_;
    }

    // A reference to the drawer's own list, which the next draw overwrites: copy it to keep a
    // frame's layout.
    [[nodiscard]] const std::vector<Widget>& drawn_widgets() const override { return widgets_; }
    [[nodiscard]] const std::vector<DrawnMarker>& drawn_markers() const override {
        return drawn_markers_;
    }

    std::optional<Rect> text_ink(std::string_view text, int pixel_size, const Rect& box) override {
        // Laid out as InterfaceBatch lays a Text out, so the extent is the one drawn.
        glyphs_.clear();
        // glyphs_ is scratch space shared with the way marks, so nothing in it outlasts a call.
        measure_.lay_out(text, pixel_size, box, TextAnchor::middle_center, true, glyphs_);
        std::optional<Rect> ink;
        float x1 = 0, y1 = 0;
        for (const PlacedGlyph& g : glyphs_) {
            const float gx1 = g.x + static_cast<float>(g.cell.w),
                        gy1 = g.y + static_cast<float>(g.cell.h);
            // The first glyph sets the box; starting from a zero rectangle would stretch it to the
            // window's corner.
            if (!ink) {
                ink = Rect{g.x, g.y, 0, 0};
                x1 = gx1;
                y1 = gy1;
                continue;
            }
            ink->x = std::min(ink->x, g.x);
            ink->y = std::min(ink->y, g.y);
            // The right and bottom edges are tracked apart from the width and height, since a
            // later glyph may still move the left or top edge. Glyphs spanning 10 to 18 and 20 to
            // 27 give x 10 and width 17.
            x1 = std::max(x1, gx1);
            y1 = std::max(y1, gy1);
        }
        if (ink) {
            ink->w = x1 - ink->x;
            ink->h = y1 - ink->y;
        }
        return ink;
    }

private:
    /// What went wrong with the pictures, and the sprites drawn as placeholders, each once, on
    /// standard error: not in the game's log, which a headless replay of the session, drawing
    /// nothing, must match line for line.
    void report() {
        if (!pictures_loaded_) {
            std::cerr << "the sprite atlases cannot be read: " << pictures_error_ << "\n";
            // Set although nothing was loaded: from here on the flag only means there is no
            // failure left to tell, so the message appears once.
            pictures_loaded_ = true;
        }
        for (const std::string& e : interface_->take_errors())
            std::cerr << e << "\n";
        for (std::string& name : batch_.take_new_placeholders()) {
            std::cerr << "no picture for sprite \"" << name << "\": drawn as a placeholder\n";
            // Moved only after the name has been printed, as the move leaves it unspecified.
            placeholders_.push_back(std::move(name));
        }
    }

    /// The markers and room names over the world, under the widgets.
    void draw_way_marks(int width, int height) {
        // Emptied before the early return, so a frame without marks reports none.
        drawn_markers_.clear();
        if (scene_.marks.markers.empty() && scene_.marks.labels.empty()) return;
        marks_.clear();
        add_way_marks(scene_.marks, view_projection_of(*scene_.camera, width, height),
                      scene_.camera->object().transform().position(), static_cast<float>(width),
                      static_cast<float>(height), measure_, glyphs_, marks_, &drawn_markers_);
        // Drawn at once, before draw lays out the widgets, which is what puts the marks beneath
        // them. The separate batch keeps these vertices out of the interface's own.
        if (!marks_.vertices().empty()) interface_->draw(marks_.vertices(), width, height);
    }

    // The order of declaration matters: the atlas refers to the font, and the batches and measure_
    // to the atlas, so each must be built after what it uses and destroyed before it.
    std::unique_ptr<Font> font_;
    GlyphAtlas atlas_;
    art::SpriteAtlases pictures_;
    std::string pictures_error_;
    bool pictures_loaded_;
    InterfaceBatch batch_;
    InterfaceBatch marks_;
    TextLayout measure_;
    std::vector<PlacedGlyph> glyphs_;
    std::unique_ptr<WorldPass> world_;
    std::unique_ptr<InterfacePass> interface_;
    SceneContents scene_;
    std::vector<Widget> widgets_;
    std::vector<DrawnMarker> drawn_markers_;
    std::vector<std::string> placeholders_;
};

}  // namespace

std::unique_ptr<FrameDrawer> FrameDrawer::create(const std::string& font_file, std::string& error) {
    auto font = Font::open(font_file, error);
    if (!font) return nullptr;
    return create(std::move(font), error);
}

std::unique_ptr<FrameDrawer> FrameDrawer::create(std::unique_ptr<Font> font, std::string& error) {
    return create(std::move(font), art::default_atlas_folder(), error);
}

std::unique_ptr<FrameDrawer> FrameDrawer::create(std::unique_ptr<Font> font,
                                                 const std::string& atlas_folder,
                                                 std::string& error) {
    // Checked before the drawer is built, since making the passes calls OpenGL. The font must not
    // be null: the constructor dereferences it at once.
    if (!SDL_GL_GetCurrentContext()) {
        error = "no OpenGL context is current";
        return nullptr;
    }
    auto drawer = std::make_unique<GlFrameDrawer>(std::move(font), atlas_folder);
    // On failure the half-made drawer is destroyed here, and the font it took over goes with it.
    if (!drawer->make_passes(error)) return nullptr;
    return drawer;
}

}  // namespace host::render
