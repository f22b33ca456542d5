#pragma once
// A picture the game holds: a name and its pixels. A built-in texture (a sprite of the build list)
// has its pixel size but no pixels in a headless run; a downloaded or cached one has both.
#include <cstdint>
#include <span>
#include <string>

#include "host/image/image_codec.hpp"

namespace host {

struct Texture {
    std::string name;
    Picture picture;

    [[nodiscard]] int width() const { return picture.width; }
    [[nodiscard]] int height() const { return picture.height; }

    /// A blank (transparent black) texture of this size.
    static Texture blank(int width, int height) {
        Texture t;
        t.picture.width = width;
        t.picture.height = height;
        t.picture.rgba.assign(
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
        return t;
    }

    /// Replaces the pixels by a decoded PNG or JPEG, taking its size; false, the texture left as
    /// it was and the reason in `error`, when the bytes do not decode.
    bool load_image(std::span<const std::uint8_t> bytes, std::string& error,
                    std::int64_t max_pixels = default_max_image_pixels) {
        return decode_image(bytes, picture, error, max_pixels);
    }
};

}  // namespace host
