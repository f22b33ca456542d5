#pragma once
// Turns checked definitions into world objects: first every object and component of the tree, then
// every field (so references may point forward), with hooks held until the tree is complete.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/level/level_defs.hpp"
#include "host/template.hpp"
#include "host/value.hpp"

namespace host {

class Object;
class Runtime;

using TemplateLookup = std::function<const Template*(std::string_view)>;
struct OpInfo;

/// The argument of a call of op from its JSON form as level data and scenarios write it (already
/// matched to op): an object or component argument is the id or path that find resolves. Nothing
/// when that object is missing or lacks the component the operation takes.
std::optional<Value> call_argument(const OpInfo& op, const nlohmann::json* arg,
                                   const std::function<Object*(std::string_view)>& find);

/// Builds these root definitions of the file under parent (roots of the scene when null) and
/// returns the new objects. The caller activates them (the runtime does so for a scene).
std::vector<Object*> build_objects(Runtime& runtime, const LevelFile& file,
                                   const std::vector<const ObjectDef*>& roots, Object* parent,
                                   const TemplateLookup& templates);

/// A template defined in a template file: a root object and its subtree.
class LevelTemplate final : public Template {
public:
    LevelTemplate(std::shared_ptr<const LevelFile> file, const ObjectDef& def,
                  TemplateLookup lookup)
        : file_(std::move(file)), def_(def), lookup_(std::move(lookup)) {}
    [[nodiscard]] const std::string& name() const override { return def_.name; }
    Object* instantiate(Runtime& runtime, Object* parent) const override;

private:
    std::shared_ptr<const LevelFile> file_;
    const ObjectDef& def_;
    TemplateLookup lookup_;
};

}  // namespace host
