#pragma once
// The sprite atlases the build made (tools/pack_atlases): which sprite lies where in which
// picture. Only the sheets are read up front; a picture is decoded (PNG, never SVG) when its
// drawer first needs it, so a run that draws nothing costs nothing.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/art/atlas_sheet.hpp"
#include "host/image/image_codec.hpp"

namespace host::art {

/// The environment variable naming the atlas folder, over the default places.
inline constexpr const char* atlas_folder_variable = "CHORES_ATLASES";

/// Where the atlases are: $CHORES_ATLASES; else `atlases/` beside the executable or beside its
/// folder (build/<preset>/atlases for every program of a build); else the build folder this was
/// compiled in. Empty when none of them holds an index.
[[nodiscard]] std::string default_atlas_folder();

class SpriteAtlases {
public:
    /// A sprite's place: the sheet it is in and its entry there.
    struct Found {
        int sheet = -1;
        const SheetSprite* sprite = nullptr;
    };

    /// Reads folder's index and sheets. False with the reason (the file and what is wrong) when
    /// one cannot be read; the sheets read before it are kept. An empty folder name: no atlases.
    bool load(const std::string& folder, std::string& error);

    [[nodiscard]] Found find(std::string_view sprite) const;
    [[nodiscard]] const std::vector<AtlasSheet>& sheets() const { return sheets_; }
    [[nodiscard]] bool empty() const { return sheets_.empty(); }

    /// Sheet s's picture at scale index k (atlas_scales), its colours premultiplied by their
    /// alpha (what filtering at a transparent edge needs). False with the reason when the file
    /// is missing, does not decode, or is not the size its sheet says.
    bool decode(int s, int k, Picture& out, std::string& error) const;

private:
    std::string folder_;
    std::vector<AtlasSheet> sheets_;
    std::unordered_map<std::string, std::pair<int, int>> by_name_;
};

}  // namespace host::art
