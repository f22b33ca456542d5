// The picture codec: PNG and JPEG decoded to RGBA, PNG encoded, and the size bound read from the
// header before any pixel is allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "host/image/image_codec.hpp"
#include "host/image/texture.hpp"
#include "tests/picture_files.hpp"

namespace {

using net_test::as_bytes;
using net_test::gradient;
using net_test::jpeg_bytes;
using net_test::png_bytes;

// PNG stores its integers with the highest byte first, so the shift runs down from 24: 100000,
// which is 0x000186a0, is appended as 00 01 86 a0.
void put_u32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xff);
}

// The string starts with the four-letter chunk type, which the length leaves out and the checksum
// covers. "IDAT" alone therefore gets length 0. A string shorter than four characters would wrap
// the subtraction.
void put_chunk(std::string& s, const std::string& type_and_data) {
    put_u32(s, static_cast<std::uint32_t>(type_and_data.size() - 4));
    s += type_and_data;
    put_u32(s, static_cast<std::uint32_t>(crc32(
                   0, reinterpret_cast<const Bytef*>(type_and_data.data()), type_and_data.size())));
}

/// A PNG of a few bytes whose header claims this size: it would ask for width x height x 4
/// bytes of pixels.
std::string png_header_only(std::uint32_t width, std::uint32_t height) {
    std::string s = "\x89PNG\r\n\x1a\n";
    std::string header = "IHDR";
    put_u32(header, width);
    put_u32(header, height);
    // The length is given because the zero bytes would otherwise end the literal after \x06.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    put_chunk(s, header);
    // No pixel data follows the header, so the size refusal has to come from the header alone.
    put_chunk(s, "IDAT");
    put_chunk(s, "IEND");
    return s;
}

/// A real JPEG whose frame header is changed to claim this size.
std::string jpeg_claiming(std::uint16_t width, std::uint16_t height) {
    std::string j = jpeg_bytes(gradient(16, 16));
    // The marker ff c0 opens a baseline frame header: two marker bytes, two of length, one of
    // sample precision, then height and width with the high byte first. That puts height at
    // offsets 5 and 6 and width at 7 and 8; 60000 is written as ea 60.
    const auto sof = j.find("\xff\xc0", 0, 2);
    // An empty result makes the caller's case fail on its message, "empty" instead of "larger than
    // the limit".
    if (sof == std::string::npos) return {};
    j[sof + 5] = static_cast<char>(height >> 8);
    j[sof + 6] = static_cast<char>(height & 0xff);
    j[sof + 7] = static_cast<char>(width >> 8);
    j[sof + 8] = static_cast<char>(width & 0xff);
    return j;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
    const host::Picture original = gradient(7, 3);
    host::Picture decoded;
    std::string error;
    ASSERT_TRUE(host::decode_image(as_bytes(png_bytes(original)), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 7);
    EXPECT_EQ(decoded.height, 3);
    EXPECT_EQ(decoded.rgba, original.rgba);
}

TEST(ImageCodec, JpegDecodesToItsSizeAndNearlyItsColours) {
    const host::Picture original = gradient(32, 24);
    host::Picture decoded;
    std::string error;
    ASSERT_TRUE(host::decode_image(as_bytes(jpeg_bytes(original, 95)), decoded, error)) << error;
    ASSERT_EQ(decoded.width, 32);
    ASSERT_EQ(decoded.height, 24);
    ASSERT_EQ(decoded.rgba.size(), original.rgba.size());
    // Largest difference of a single byte over all pixels, alpha included; one byte off by 24
    // fails the test.
    int worst = 0;
    for (std::size_t i = 0; i < original.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(decoded.rgba[i]) - int(original.rgba[i])));
    EXPECT_LT(worst, 24);  // lossy, but the same picture
}

struct Refused {
    const char* what;
    std::string bytes;
    std::int64_t max_pixels;
    const char* error_holds;
};

TEST(ImageCodec, RefusesWhatIsNoPictureOrTooLargeAndLeavesTheOutputAlone) {
    // Both pictures have 4096 pixels, so the bound of 64 * 63 = 4032 in the table refuses them by
    // one row.
    const std::string png = png_bytes(gradient(64, 64));
    const std::string jpeg = jpeg_bytes(gradient(64, 64));
    const Refused cases[] = {
        {"empty", "", host::default_max_image_pixels, "empty"},
        {"text", "<html>not found</html>", host::default_max_image_pixels, "neither PNG nor JPEG"},
        {"PNG header of 100000 x 100000", png_header_only(100000, 100000),
         host::default_max_image_pixels, "larger than the limit"},
        {"PNG header of 0 x 5", png_header_only(0, 5), host::default_max_image_pixels, "PNG"},
        {"JPEG claiming 60000 x 60000", jpeg_claiming(60000, 60000), host::default_max_image_pixels,
         "larger than the limit"},
        {"PNG over a small bound", png, 64 * 63, "larger than the limit of 4032 pixels"},
        {"JPEG over a small bound", jpeg, 64 * 63, "larger than the limit of 4032 pixels"},
        {"PNG cut short", png.substr(0, png.size() / 2), host::default_max_image_pixels,
         "damaged PNG"},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() / 2), host::default_max_image_pixels,
         "damaged JPEG"},
        {"PNG signature only", png.substr(0, 8), host::default_max_image_pixels, "damaged PNG"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // The output starts with a known picture, so a refusal that had cleared or partly filled
        // it would show.
        host::Picture out = gradient(2, 2);
        const host::Picture before = out;
        std::string error;
        EXPECT_FALSE(host::decode_image(as_bytes(c.bytes), out, error, c.max_pixels));
        EXPECT_NE(error.find(c.error_holds), std::string::npos) << error;
        EXPECT_EQ(out.width, before.width);
        EXPECT_EQ(out.rgba, before.rgba);
    }
}

// The bound is inclusive: 4096 pixels pass a bound of 4096.
TEST(ImageCodec, ExactlyTheBoundIsAllowed) {
    host::Picture out;
    std::string error;
    EXPECT_TRUE(host::decode_image(as_bytes(png_bytes(gradient(64, 64))), out, error, 64 * 64));
}

TEST(ImageCodec, EncodingRefusesPixelsThatDoNotFitTheSize) {
    host::Picture p = gradient(4, 4);
    // A 4 x 4 picture needs 4 * 4 * 4 = 64 bytes; this leaves 63.
    p.rgba.pop_back();
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(host::encode_png(p, out, error));
    EXPECT_NE(error.find("4 x 4"), std::string::npos) << error;
    EXPECT_FALSE(host::encode_png(host::Picture{}, out, error));
}

TEST(ImageCodec, TextureTakesTheDecodedSizeOrStaysAsItWas) {
    host::Texture t = host::Texture::blank(8, 8);
    std::string error;
    ASSERT_TRUE(t.load_image(as_bytes(jpeg_bytes(gradient(20, 10))), error)) << error;
    EXPECT_EQ(t.width(), 20);
    EXPECT_EQ(t.height(), 10);
    // A failed load keeps the picture of the load before, 20 wide, not the blank 8 x 8 one.
    EXPECT_FALSE(t.load_image(as_bytes("garbage"), error));
    EXPECT_EQ(t.width(), 20);
}

}  // namespace
