/*
 * Works out drawing colours as plain arithmetic on values, with no state kept between calls.
 * Material colours are clamped before they are blended; the small helpers at the end take their
 * input as it comes.
 */
#include "host/render/colours.hpp"

#include <cmath>
#include <cstdint>

namespace host::render {

namespace {
float unit(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;  // NaN fails both tests: 0
}
}  // namespace

Color clamped(Color c) {
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

Color composite_materials(std::span<Material* const> materials) {
    bool body = false;
    Color out = no_material_colour;
    for (const Material* m : materials) {
        // Null entries are skipped before the body is chosen, so the body is the first material
        // present, even when entry 0 is null.
        if (!m) continue;
        const Color c = clamped(m->color);
        if (!body) {
            out = c;
            body = true;
            continue;
        }
        out.r += (c.r - out.r) * c.a;
        out.g += (c.g - out.g) * c.a;
        out.b += (c.b - out.b) * c.a;
        // Coverage adds up without passing 1: 0.5 laid over 0.5 gives 0.75.
        out.a += c.a * (1 - out.a);
    }
    return out;
}

Color placeholder_colour(std::string_view sprite_name) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : sprite_name)
        h = (h ^ ch) * 16777619u;
    // The hue lies in [0, 6), one unit for each sector of the colour wheel. With h % 360 = 90 it
    // is 1.5, so c = 0.4125, x = 0.20625, m = 0.3375, and case 1 gives about (0.54, 0.75, 0.34).
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float s = 0.55f, v = 0.75f;
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

Color writing_colour_on(Color c) {
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luma > 0.55f ? Color{0, 0, 0, c.a} : Color{1, 1, 1, c.a};
}

Color pressed(Color c) {
    return {c.r * 0.65f, c.g * 0.65f, c.b * 0.65f, c.a};
}

Color greyed(Color c) {
    const float grey = (c.r + c.g + c.b) / 3;
    auto toward = [&](float v) { return v + (grey - v) * 0.5f; };
    // The scale and offset squeeze [0, 1] into [0.1, 0.9], so black turns dark grey and white
    // dims.
    return {toward(c.r) * 0.8f + 0.1f, toward(c.g) * 0.8f + 0.1f, toward(c.b) * 0.8f + 0.1f,
            c.a * 0.6f};
}

Color tinted(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace host::render
