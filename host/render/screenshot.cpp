// The current framebuffer as a PNG file.
#include <epoxy/gl.h>

#include <string_view>
#include <vector>

#include "host/files/data_file.hpp"
#include "host/image/image_codec.hpp"
#include "host/render/frame_drawer.hpp"

namespace host::render {

bool save_screenshot(const std::string& png_file, int width, int height, std::string& error) {
    if (width < 1 || height < 1) {
        error = "cannot write the screenshot " + png_file + ": a frame of " +
                std::to_string(width) + " x " + std::to_string(height) + " pixels has none";
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "cannot write the screenshot " + png_file +
                ": the frame cannot be read (GL error " + std::to_string(e) + ")";
        return false;
    }
    // The framebuffer's rows run from the bottom; a picture's from the top. The frame is opaque
    // on screen, whatever alpha the drawing left.
    Picture picture{width, height, std::vector<std::uint8_t>(pixels.size())};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::uint8_t* from = pixels.data() + (static_cast<std::size_t>(height) - 1 - y) * row;
        std::uint8_t* to = picture.rgba.data() + y * row;
        std::copy(from, from + row, to);
        for (std::size_t x = 3; x < row; x += 4)
            to[x] = 255;
    }
    std::vector<std::uint8_t> png;
    std::string why;
    if (!encode_png(picture, png, why)) {
        error = "cannot write the screenshot " + png_file + ": " + why;
        return false;
    }

    // Through a part file, and never over anything but a regular file.
    if (!replace_data_file(png_file,
                           std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                           why)) {
        error = "cannot write the screenshot " + png_file + ": " + why;
        return false;
    }
    return true;
}

}  // namespace host::render
