/*
 * Finds the built atlases on disk, loads their sheets and decodes their pictures on request.
 * load() reads the index, then each sheet it names, and fills a table from sprite name to sheet
 * and entry. find() answers from that table, and the sheet index it returns is what decode() takes
 * to open the picture. decode() keeps nothing, so each call reads the file again and a caller that
 * needs the picture later must hold on to it.
 */
#include "host/art/sprite_atlases.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace host::art {

namespace fs = std::filesystem;
using nlohmann::json;

// The variable wins without a look for an index, so a wrong folder there shows up as an error from
// load() and not as a silent fallback. Set but empty, it counts as unset.
std::string default_atlas_folder() {
    if (const char* env = std::getenv(atlas_folder_variable); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // For /b/bin/app this tries /b/bin/atlases, then /b/atlases. If the link cannot be read, both
    // are skipped.
    if (!ec)
        for (const fs::path& dir :
             {exe.parent_path() / "atlases", exe.parent_path().parent_path() / "atlases"})
            if (fs::is_regular_file(dir / atlas_index_file, ec)) return dir.string();
#ifdef CHORES_ATLAS_DIR
    if (fs::is_regular_file(fs::path(CHORES_ATLAS_DIR) / atlas_index_file, ec))
        return CHORES_ATLAS_DIR;
#endif
    // load() accepts this empty name and succeeds with no atlases.
    return {};
}

namespace {
bool read_json(const fs::path& p, json& out, std::string& error) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        error = p.string() + ": cannot be read";
        return false;
    }
    out = json::parse(in, nullptr, false);
    if (out.is_discarded()) {
        error = p.string() + ": is not JSON";
        return false;
    }
    return true;
}
}  // namespace

// Whatever was loaded before is dropped first, even if this load then fails, so pointers from an
// earlier find() end here.
bool SpriteAtlases::load(const std::string& folder, std::string& error) {
    folder_ = folder;
    sheets_.clear();
    by_name_.clear();
    if (folder.empty()) return true;
    json index;
    const fs::path index_file = fs::path(folder) / atlas_index_file;
    if (!read_json(index_file, index, error)) return false;
    if (!index.is_object() || !index.contains("atlases") || !index["atlases"].is_array()) {
        error = index_file.string() + ": expected a list of atlases";
        return false;
    }
    for (const json& name : index["atlases"]) {
        if (!name.is_string()) {
            error = index_file.string() + ": an atlas name that is not a text";
            return false;
        }
        const fs::path sheet_file = fs::path(folder) / sheet_file_name(name.get<std::string>());
        json doc;
        AtlasSheet sheet;
        std::string why;
        if (!read_json(sheet_file, doc, error)) return false;
        // read_sheet knows no file name, so its reason is put after the path; read_json's errors
        // already carry theirs.
        if (!read_sheet(doc, sheet, why)) {
            error = sheet_file.string() + ": " + why;
            return false;
        }
        const int s = static_cast<int>(sheets_.size());
        sheets_.push_back(std::move(sheet));
        // emplace keeps the first entry when two sheets hold the same sprite name. Positions are
        // stored instead of pointers, so they stay right when sheets_ grows or the object is
        // copied.
        for (std::size_t i = 0; i < sheets_.back().sprites.size(); ++i)
            by_name_.emplace(sheets_.back().sprites[i].name, std::pair{s, static_cast<int>(i)});
    }
    return true;
}

// An unknown name gives sheet -1 and a null sprite; test for that before using either.
SpriteAtlases::Found SpriteAtlases::find(std::string_view sprite) const {
    auto it = by_name_.find(std::string(sprite));
    if (it == by_name_.end()) return {};
    const auto [s, i] = it->second;
    return {s, &sheets_[static_cast<std::size_t>(s)].sprites[static_cast<std::size_t>(i)]};
}

// A bad s throws std::out_of_range from at(), but k is not checked and must be 0 or 1. out is
// written only on success.
bool SpriteAtlases::decode(int s, int k, Picture& out, std::string& error) const {
    const AtlasSheet& sheet = sheets_.at(static_cast<std::size_t>(s));
    const fs::path file = fs::path(folder_) / picture_file_name(sheet.name, k);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    Picture picture;
    if (!decode_image(bytes, picture, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    // read_sheet held the rectangles against the sheet's sizes, so they fit this picture only if
    // its real size is the same.
    if (picture.width != sheet.width[k] || picture.height != sheet.height[k]) {
        error = file.string() + ": it is " + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + " pixels, its sheet says " +
                std::to_string(sheet.width[k]) + " x " + std::to_string(sheet.height[k]);
        return false;
    }
    // Adding 127 before dividing by 255 rounds to nearest: colour 150 at alpha 200 is 30127 / 255
    // = 118, where plain division gives 117. Alpha 255 leaves a colour as it is and alpha 0 makes
    // it 0.
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        const unsigned a = picture.rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            picture.rgba[i + c] = static_cast<std::uint8_t>((picture.rgba[i + c] * a + 127) / 255);
    }
    out = std::move(picture);
    return true;
}

}  // namespace host::art
