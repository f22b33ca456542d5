#pragma once
// Draws the interface's triangles over the frame in one draw, with the glyph atlas as a texture
// that gets the atlas's changed rows before each draw.
#include <memory>
#include <string>

#include "host/render/gl_program.hpp"
#include "host/render/interface_batch.hpp"

namespace host::render {

class InterfacePass {
public:
    /// Null with the reason when the shaders or the atlas texture are refused.
    static std::unique_ptr<InterfacePass> create(GlyphAtlas& atlas, std::string& error);

    void draw(const std::vector<UiVertex>& vertices, int width, int height);

private:
    explicit InterfacePass(GlyphAtlas& atlas) : atlas_(atlas) {}
    GlyphAtlas& atlas_;
    Program program_;
    GLint screen_ = -1, atlas_sampler_ = -1;
    Texture texture_;
    VertexArray array_;
    Buffer vertices_;
    std::size_t capacity_ = 0;
};

}  // namespace host::render
