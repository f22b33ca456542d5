#pragma once
// Turns checked definitions into world objects: first every object and component of the tree, then
// every field (so references may point forward), with hooks held until the tree is complete. The
// values are the ones the check decoded; building only resolves references: objects by the index
// of their definition, assets and templates through the file's links.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/call_resolver.hpp"
#include "host/level/level_defs.hpp"
#include "host/template.hpp"

namespace host {

class Object;
class Runtime;
struct Sprite;
struct Material;

using TemplateLookup = std::function<const Template*(std::string_view)>;

/// A file's tables of sprite, material and template names as one runtime resolves them (in the
/// same order; null where nothing has the name). Made once for a file, used by every build of it.
struct LevelLinks {
    std::vector<Sprite*> sprites;
    std::vector<Material*> materials;
    std::vector<const Template*> templates;
};

/// Resolves the file's names against the runtime's assets and the templates that lookup finds.
LevelLinks link_level(const LevelFile& file, Runtime& runtime, const TemplateLookup& templates);

/// Builds these root definitions of the file under parent (roots of the scene when null) and
/// returns the new objects. The caller activates them (the runtime does so for a scene).
std::vector<Object*> build_objects(Runtime& runtime, const LevelFile& file,
                                   const std::vector<const ObjectDef*>& roots, Object* parent,
                                   const LevelLinks& links);

/// A template defined in a template file: a root object and its subtree.
class LevelTemplate final : public Template {
public:
    /// links are the file's, filled in once every template of the build list exists (templates
    /// may name each other).
    LevelTemplate(std::shared_ptr<const LevelFile> file, const ObjectDef& def,
                  std::shared_ptr<const LevelLinks> links)
        : file_(std::move(file)), def_(def), links_(std::move(links)) {}
    [[nodiscard]] const std::string& name() const override { return def_.name; }
    Object* instantiate(Runtime& runtime, Object* parent) const override;

private:
    std::shared_ptr<const LevelFile> file_;
    const ObjectDef& def_;
    std::shared_ptr<const LevelLinks> links_;
};

}  // namespace host
