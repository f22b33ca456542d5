/*
 * Fills an opaque RGBA gradient in memory and passes it to either encoder, whose output travels as
 * a std::string until as_bytes copies it into a byte vector; a failed encoding throws.
 */
#pragma once
// Pictures for the codec's and the picture cache's tests: a gradient of a given size, as pixels,
// as PNG bytes (the codec's own encoder) and as JPEG bytes (libjpeg-turbo's encoder).
#include <turbojpeg.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/image/image_codec.hpp"

namespace net_test {

inline host::Picture gradient(int width, int height) {
    host::Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* px = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Dividing by width - 1 brings the last column to exactly 255: at width 5, red runs 0,
            // 63, 127, 191, 255. A width of 1 divides by 1 instead of zero and gives 0.
            px[0] = static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            px[1] = static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            px[2] = 128;
            px[3] = 255;
        }
    return p;
}

inline std::string png_bytes(const host::Picture& p) {
    std::vector<std::uint8_t> out;
    std::string error;
    if (!host::encode_png(p, out, error)) throw std::runtime_error(error);
    return {out.begin(), out.end()};
}

inline std::string jpeg_bytes(const host::Picture& p, int quality = 90) {
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A null out makes TurboJPEG allocate the buffer, and pitch 0 means rows without padding, as
    // gradient packs them.
    const int rc = tjCompress2(tj, p.rgba.data(), p.width, 0, p.height, TJPF_RGBA, &out, &size,
                               TJSAMP_420, quality, 0);
    std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(tj);
    // Thrown only after tjFree and tjDestroy, so a failed compression still releases the buffer
    // and the handle.
    if (rc != 0) throw std::runtime_error("test JPEG could not be made");
    return bytes;
}

inline std::vector<std::uint8_t> as_bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace net_test
