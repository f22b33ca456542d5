#pragma once
// Reads a scene or template file and checks all of it against the type registry and what the
// build list provides (templates, sprites, materials). Every problem is reported; a file with
// problems yields no definitions.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/call_resolver.hpp"
#include "host/level/json_file.hpp"
#include "host/level/level_defs.hpp"

namespace host {

class TypeRegistry;
class TagTable;
class PieceLibrary;

/// What references in a file may name besides its own object ids.
struct LevelContext {
    const TypeRegistry* types = nullptr;
    /// The tags that objects and tag fields may name; null: tags are not checked.
    const TagTable* tags = nullptr;
    std::function<bool(std::string_view)> has_template;
    std::function<bool(std::string_view)> has_sprite;
    std::function<bool(std::string_view)> has_material;
    /// The piece files that instances place; null: a file may hold no instance.
    PieceLibrary* pieces = nullptr;
};

/// How deep objects may nest in level data: a root object and 99 levels of children below it.
/// Deeper children are one problem, at the object whose children they are, and are not read.
inline constexpr std::size_t kMaxObjectDepth = 100;

/// How deep instances may nest: an instance in a piece placed by an instance, and so on.
inline constexpr std::size_t kMaxInstanceDepth = 16;

/// How many objects a file may hold with everything its instances place, so that a few small
/// pieces that place each other many times cannot make a file of millions of objects.
inline constexpr std::size_t kMaxPlacedObjects = 100'000;

/// Checks one scene or template document ({"objects": [...]} or {"templates": [...]}) and returns
/// its definitions, which keep nothing of the document; nullopt when any problem was found (all of
/// them appended to problems). Warnings (TypeInfo::reference_rules) never refuse the file: they
/// are appended to warnings when it is given, and dropped otherwise.
std::optional<LevelFile> parse_level(const nlohmann::json& document, const std::string& file,
                                     std::string_view list_key, const LevelContext& context,
                                     std::vector<Problem>& problems,
                                     std::vector<Problem>* warnings = nullptr);

}  // namespace host
