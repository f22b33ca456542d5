#pragma once
// Shared assets that level data names: pictures (sprites) and materials. They belong to the runtime
// and live as long as it does, so plain pointers to them stay valid.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/math.hpp"

namespace host {

/// A picture a widget shows: its name, the file it comes from and its pixel size.
struct Sprite {
    std::string name;
    std::string file;
    int width = 0;
    int height = 0;
};

/// A material shared by every renderer that lists it; a colour change shows on all of them.
struct Material {
    std::string name;
    Color color;
    float texture_offset[2] = {0, 0};
    float texture_scale[2] = {1, 1};
};

/// The runtime's pictures and materials by name.
class Assets {
public:
    Sprite& add_sprite(Sprite s);
    Material& add_material(Material m);
    [[nodiscard]] Sprite* sprite(std::string_view name) const;
    [[nodiscard]] Material* material(std::string_view name) const;
    [[nodiscard]] const auto& sprites() const { return sprites_; }
    [[nodiscard]] const auto& materials() const { return materials_; }

private:
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
};

}  // namespace host
