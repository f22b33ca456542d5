#pragma once
// Pictures in memory: PNG and JPEG decoded to 8-bit RGBA (libpng, libjpeg-turbo), PNG encoded. The
// decoded size is checked from the file's header before any pixel is allocated, so a small
// hostile file cannot ask for gigabytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

/// Rows from the top, four bytes a pixel (red, green, blue, alpha).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// 4096 x 4096: 64 MiB of pixels.
inline constexpr std::int64_t default_max_image_pixels = std::int64_t{4096} * 4096;

/// PNG or JPEG, told apart by their first bytes. False, with what is wrong in `error` and `out`
/// left as it was, for anything else, a damaged file or more than `max_pixels` pixels.
bool decode_image(std::span<const std::uint8_t> bytes, Picture& out, std::string& error,
                  std::int64_t max_pixels = default_max_image_pixels);

/// An image as PNG bytes; false with the reason when its size and pixels disagree.
bool encode_png(const Picture& image, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace host
