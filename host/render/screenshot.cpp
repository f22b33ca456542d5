// The current framebuffer as a PNG file.
#include <epoxy/gl.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/render/frame_drawer.hpp"

namespace host::render {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

/// Writes rows (top first) of width x height RGBA pixels; false with the reason in why.
bool write_png(std::FILE* file, const std::vector<png_bytep>& rows, int width, int height,
               std::string& why) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, on_png_error, on_png_warning);
    if (!png) {
        why = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (why.empty()) why = "libpng cannot start";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool save_screenshot(const std::string& png_file, int width, int height, std::string& error) {
    if (width < 1 || height < 1) {
        error = "cannot write the screenshot " + png_file + ": a frame of " +
                std::to_string(width) + " x " + std::to_string(height) + " pixels has none";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "cannot write the screenshot " + png_file +
                ": the frame cannot be read (GL error " + std::to_string(e) + ")";
        return false;
    }
    // The framebuffer's rows run from the bottom; a picture's from the top.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            pixels.data() + static_cast<std::ptrdiff_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(y)][x * 4 + 3] = 255;  // the frame is opaque on screen
    }

    const std::string partial = png_file + ".part";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
    if (!file) {
        error = "cannot write the screenshot " + png_file + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    bool ok = write_png(file.get(), rows, width, height, why);
    if (ok && std::fflush(file.get()) != 0) ok = false, why = std::strerror(errno);
    file.reset();
    if (ok && std::rename(partial.c_str(), png_file.c_str()) != 0)
        ok = false, why = std::strerror(errno);
    if (!ok) {
        std::remove(partial.c_str());
        error = "cannot write the screenshot " + png_file + ": " + why;
    }
    return ok;
}

}  // namespace host::render
