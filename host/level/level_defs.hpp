#pragma once
// Level data after reading and checking: plain definitions that the builder turns into objects.
// Field values stay as the JSON values they were read from (owned by the document the definition
// keeps), already checked against their field's kind.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/math.hpp"

namespace host {

struct TypeInfo;
struct FieldInfo;

/// One problem found in level data: which file, which object, which field, and what is wrong.
struct Problem {
    std::string file;
    std::string path;   // object path from its root, with " [Type]" for a component
    std::string field;  // field or key, with [i] and .key steps inside it; empty for the object
    std::string message;

    /// "file: path: field: message", leaving out parts that are empty.
    [[nodiscard]] std::string text() const;
};

struct ComponentDef {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, const nlohmann::json*>> fields;
};

struct ObjectDef {
    std::string name;
    std::string id;  // empty when the object has none
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position;
    Vec3 rotation;  // Euler angles in degrees
    Vec3 scale{1, 1, 1};
    Rect rect;
    std::vector<ComponentDef> components;
    std::vector<ObjectDef> children;
};

/// A checked scene or template file.
struct LevelFile {
    std::string file;
    std::shared_ptr<const nlohmann::json> document;  // the field values point into it
    std::vector<ObjectDef> roots;
};

}  // namespace host
