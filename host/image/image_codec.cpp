/*
 * Turns PNG or JPEG bytes into RGBA pixels and RGBA pixels into PNG bytes. decode_image() picks a
 * decoder by the leading bytes; both decoders read the header, pass its size through
 * size_allowed(), and only then allocate and decode. Pixels go to a local buffer that is moved
 * into the caller's Picture at the very end, so a failed decode changes nothing there.
 */
#include "host/image/image_codec.hpp"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

namespace host {

namespace {

bool is_png(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool is_jpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

std::string size_text(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// The first test also keeps zero out of the division that follows. Dividing the limit instead of
// multiplying w by h cannot overflow: with a limit of 10 and h = 3, 10 / 3 is 3, so w = 3 passes
// (9 pixels) and w = 4 is refused (12).
bool size_allowed(std::int64_t w, std::int64_t h, std::int64_t max_pixels, const char* kind,
                  std::string& error) {
    if (w <= 0 || h <= 0) {
        error = std::string(kind) + " of size " + size_text(w, h) + " holds no pixels";
        return false;
    }
    if (w > max_pixels / h) {
        error = std::string(kind) + " of " + size_text(w, h) +
                " pixels is larger than the limit of " + std::to_string(max_pixels) + " pixels";
        return false;
    }
    return true;
}

bool decode_png(std::span<const std::uint8_t> bytes, Picture& out, std::string& error,
                std::int64_t max_pixels) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng checks this field against its own version, so it must be set before the first call.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        error = std::string("damaged PNG: ") + img.message;
        png_image_free(&img);
        return false;
    }
    if (!size_allowed(img.width, img.height, max_pixels, "a PNG", error)) {
        png_image_free(&img);
        return false;
    }
    // Set after the header is read, because that call fills in the file's own format. The new
    // value makes libpng convert to four bytes a pixel, and PNG_IMAGE_SIZE depends on it, so it
    // must come before the allocation.
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("damaged PNG: ") + img.message;
        png_image_free(&img);
        return false;
    }
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba = std::move(pixels);
    return true;
}

// Lets the unique_ptr destroy the decoder handle on every way out of decode_jpeg().
struct TjFree {
    void operator()(void* h) const { tjDestroy(h); }
};

bool decode_jpeg(std::span<const std::uint8_t> bytes, Picture& out, std::string& error,
                 std::int64_t max_pixels) {
    std::unique_ptr<void, TjFree> tj(tjInitDecompress());
    if (!tj) {
        error = "the JPEG decoder could not start";
        return false;
    }
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj.get(), data, size, &w, &h, &subsampling, &colorspace) != 0) {
        error = std::string("damaged JPEG: ") + tjGetErrorStr2(tj.get());
        return false;
    }
    if (!size_allowed(w, h, max_pixels, "a JPEG", error)) return false;
    // Each side is widened before multiplying, since the product in int could overflow when the
    // caller allows more pixels than the default.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // A warning (a truncated file, say) fails too: half a picture is not the picture.
    if (tjDecompress2(tj.get(), data, size, pixels.data(), w, 0, h, TJPF_RGBA, 0) != 0) {
        error = std::string("damaged JPEG: ") + tjGetErrorStr2(tj.get());
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace

bool decode_image(std::span<const std::uint8_t> bytes, Picture& out, std::string& error,
                  std::int64_t max_pixels) {
    if (is_png(bytes)) return decode_png(bytes, out, error, max_pixels);
    if (is_jpeg(bytes)) return decode_jpeg(bytes, out, error, max_pixels);
    error = bytes.empty() ? "no picture: the data is empty"
                          : "not a picture: the data is neither PNG nor JPEG (" +
                                std::to_string(bytes.size()) + " bytes)";
    return false;
}

bool encode_png(const Picture& image, std::vector<std::uint8_t>& out, std::string& error) {
    // libpng is given only a pointer to the pixels and no length, so a buffer shorter than the
    // size claims would be read past its end. A 2 x 2 picture must have exactly 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "cannot encode a picture of " + size_text(image.width, image.height) + " with " +
                std::to_string(image.rgba.size()) + " bytes of pixels";
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only reports in `size` how many bytes the PNG
    // needs.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed: ") + img.message;
        return false;
    }
    out.resize(size);
    // The second call writes for real and sets `size` to the bytes used, to which `out` is then
    // cut. On failure `out` is emptied, so no partial PNG is left in it.
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed: ") + img.message;
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

}  // namespace host
