#pragma once
// What an instance changes in the piece it places: the "overrides" of an instance entry, read
// against the piece's objects and the type registry. Each override names what it changes by its
// path in the piece, as problems show paths:
//
//   "Car.active": false                     an object key (name, active, tag, position, rotation,
//                                           scale, rect)
//   "Car [Vehicle].max_speed": 6            a field (or "enabled") of the object's first Vehicle
//   "Car/Corner_1 [Collider#1].size": ...   of its second Collider (counting from 0)
//   "Course/Checkpoint_2": null             the object left out, with its subtree
//   "Course.children+": [objects]           objects added after the object's own children
//   "children+": [objects]                  objects added after the piece's own roots
//
// The values stay in the document that holds the instance: the check reads them there, so a
// reference in an override value names an object of the instance's surroundings.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

class TypeRegistry;

/// The changes to one object of a piece (or, for the roots, to the piece's list of objects).
struct ObjectOverride {
    struct Key {
        std::string_view key;
        const nlohmann::json* value;
    };
    struct Field {
        std::size_t component;  // its place in the object's components
        std::string_view key;
        const nlohmann::json* value;
    };
    std::vector<Key> keys;
    std::vector<Field> fields;
    std::vector<const nlohmann::json*> removed;  // children (or roots) left out
    const nlohmann::json* added = nullptr;       // a list of objects added after the others
};

struct InstanceOverrides {
    /// By the piece's JSON object each one changes.
    std::unordered_map<const nlohmann::json*, ObjectOverride> objects;
    ObjectOverride roots;

    /// The changes to object (one of the piece's), null when there are none.
    [[nodiscard]] const ObjectOverride* of(const nlohmann::json& object) const {
        auto it = objects.find(&object);
        return it == objects.end() ? nullptr : &it->second;
    }
    [[nodiscard]] bool empty() const {
        return objects.empty() && roots.removed.empty() && !roots.added;
    }
};

/// An override that names nothing of the piece: its key and what is wrong.
struct OverrideProblem {
    std::string key;
    std::string message;
};

/// Reads overrides (a JSON object, which outlives the result) against the piece's objects (named
/// piece_name in messages). Every override that names something the piece does not have is a
/// problem; the others are in the result.
InstanceOverrides read_overrides(const nlohmann::json& overrides, const nlohmann::json& objects,
                                 const std::string& piece_name, const TypeRegistry& types,
                                 std::vector<OverrideProblem>& problems);

}  // namespace host
