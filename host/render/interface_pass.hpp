#pragma once
// Draws the interface's triangles over the frame, one draw for each run of them that samples one
// texture: the glyph atlas (which gets its changed rows before each frame) or a sprite atlas's
// picture, decoded and uploaded the first time a run needs it.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/render/gl_program.hpp"
#include "host/render/interface_batch.hpp"

namespace host::render {

class InterfacePass {
public:
    /// Null with the reason when the shaders or the atlas texture are refused.
    /// pictures: the sprite atlases the runs name (null: none).
    static std::unique_ptr<InterfacePass> create(GlyphAtlas& atlas,
                                                 const art::SpriteAtlases* pictures,
                                                 std::string& error);

    /// Every vertex sampling the glyph atlas.
    void draw(const std::vector<UiVertex>& vertices, int width, int height);
    void draw(const std::vector<UiVertex>& vertices, const std::vector<UiRun>& runs, int width,
              int height);

    /// Why atlas pictures could not be drawn, each reason once, since the last call.
    [[nodiscard]] std::vector<std::string> take_errors() { return std::exchange(errors_, {}); }
    /// The bytes of the atlas pictures uploaded so far.
    [[nodiscard]] std::size_t picture_bytes() const { return picture_bytes_; }

private:
    InterfacePass(GlyphAtlas& atlas, const art::SpriteAtlases* pictures)
        : atlas_(atlas), pictures_(pictures) {}
    /// The texture of an atlas picture (0 when it cannot be had), uploaded on first use.
    GLuint picture_texture(int picture);

    GlyphAtlas& atlas_;
    const art::SpriteAtlases* pictures_;
    Program program_;
    GLint screen_ = -1, atlas_sampler_ = -1, picture_sampler_ = -1, mode_ = -1;
    Texture texture_;
    std::map<int, Texture> pictures_by_id_;
    std::vector<std::string> errors_;
    std::size_t picture_bytes_ = 0;
    VertexArray array_;
    Buffer vertices_;
    std::size_t capacity_ = 0;
};

}  // namespace host::render
