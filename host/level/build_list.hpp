#pragma once
// The build list: the numbered scenes of the game, its templates (also the built-in resources by
// name), its pictures and materials, and the designer's own tags. Loading it reads and checks every
// file it names, so a broken scene is found before the game starts rather than when the player
// reaches it.
//
//   {
//     "scenes":    ["scenes/menu.json", "scenes/gameplay.json"],
//     "templates": ["templates/effects.json"],
//     "sprites":   [{"name": "M_ON", "file": "pictures/m_on.png", "width": 96, "height": 96}],
//     "materials": [{"name": "Glow", "color": [1, 0.9, 0.2, 0]}],
//     "tags":      ["Sofa"]
//   }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/level/level_builder.hpp"
#include "host/level/level_defs.hpp"
#include "host/runtime.hpp"

namespace host {

/// The largest width or height of a sprite, in pixels.
inline constexpr int kMaxSpriteSize = 1 << 16;

class BuildList final : public SceneSource {
public:
    /// Reads the build list at path and everything it names, registering its assets, templates
    /// and tags with the runtime. False when anything has a problem (all appended to problems);
    /// the runtime then holds none of it.
    bool load(const std::string& path, Runtime& runtime, std::vector<Problem>& problems,
              std::vector<Problem>* warnings = nullptr);

    [[nodiscard]] int scene_count() const override { return static_cast<int>(scenes_.size()); }
    [[nodiscard]] std::string scene_name(int number) const override;
    bool prepare_scene(int number, Runtime& runtime) override;
    void build_scene(int number, Runtime& runtime) override;

    [[nodiscard]] const Template* find_template(std::string_view name) const;
    [[nodiscard]] const LevelFile* scene_file(int number) const;

private:
    bool read(const std::string& path, Runtime& runtime, std::vector<Problem>& problems,
              std::vector<Problem>* warnings);

    struct Scene {
        std::string name;
        std::shared_ptr<const LevelFile> file;
        std::shared_ptr<const LevelLinks> links;  // shared by the scenes of one file
    };
    std::vector<Scene> scenes_;
    std::vector<std::shared_ptr<const LevelFile>> template_files_;
    std::vector<std::unique_ptr<LevelTemplate>> templates_;
    std::map<std::string_view, const Template*, std::less<>> by_name_;  // the first of each name
};

/// Checks level files as `chores check` does: a build list with everything it names, or a single
/// scene or template file (checked against the build.json beside it or in a folder above, when
/// there is one). Returns every problem found; the warnings, which fail nothing, go to warnings
/// when it is given.
/// make_runtime gives a fresh runtime with every component type registered, one per file.
std::vector<Problem> check_level_files(
    const std::vector<std::string>& files,
    const std::function<std::unique_ptr<Runtime>()>& make_runtime,
    std::vector<Problem>* warnings = nullptr);

}  // namespace host
