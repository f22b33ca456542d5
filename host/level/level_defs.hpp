#pragma once
// Level data after reading and checking: plain definitions that the builder turns into objects.
// Every value is decoded already (fields into FieldValues, event calls into resolved bindings), so
// nothing points into the JSON document any more. References are numbers: an object by the index
// of its definition, a sprite, material or template by its place in the file's table of names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/field_codec.hpp"
#include "host/math.hpp"
#include "host/value.hpp"

namespace host {

struct TypeInfo;
struct FieldInfo;
struct OpInfo;

/// One problem found in level data: which file, which object, which field, and what is wrong.
/// The path and field are as messages show them (names and keys escaped, see host/quote.hpp); the
/// file is as it was named, and text() escapes it.
struct Problem {
    std::string file;
    std::string path;   // object path from its root, with " [Type]" for a component
    std::string field;  // field or key, with [i] and .key steps inside it; empty for the object
    std::string message;
    /// Set only on the closing entry of a full list (see add_problem): how many problems it
    /// stands for, none of them listed.
    std::size_t unlisted = 0;
    /// A warning: the level still loads and the check still passes, but the data says something
    /// the game does not do (its message starts "warning: ").
    bool warning = false;

    /// "file: path: field: message", leaving out parts that are empty.
    [[nodiscard]] std::string text() const;
};

/// How many problems a list holds one by one. Past that, one closing entry counts the others:
/// "... and 25 more problems".
inline constexpr std::size_t kMaxListedProblems = 1000;

/// Appends p to problems, or, once kMaxListedProblems are listed, counts it in the closing entry.
void add_problem(std::vector<Problem>& problems, Problem p);

/// True when a problem added now would only be counted: the caller may skip spelling it out.
[[nodiscard]] bool problems_full(const std::vector<Problem>& problems);

/// Every problem added to the list, counted or listed.
[[nodiscard]] std::size_t problem_count(const std::vector<Problem>& problems);

/// A field of a component definition with its decoded value.
struct FieldDef {
    const FieldInfo* field = nullptr;
    FieldValue value;
};

struct ComponentDef {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldDef> fields;
};

/// One call of an event, resolved by the check: the component of the target that receives it, the
/// overload, and the fixed argument (an object or component argument as the object it names).
struct BindingDef {
    std::uint32_t target = 0;      // ObjectDef::index of the target
    const OpInfo* op = nullptr;    // null: SetActive(arg) on the target object
    std::uint32_t component = 0;   // which of the target's components receives the call
    Value arg;                     // the argument, except an object or component one
    std::uint32_t arg_object = 0;  // for an object or component argument: its ObjectDef::index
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
    /// The object's number in tree order among the objects of its file (in a template file, of
    /// its template: each copy is built on its own), and how many objects its subtree holds with
    /// it (those numbered index to index + tree_size - 1).
    std::uint32_t index = 0;
    std::uint32_t tree_size = 1;
};

/// A checked scene or template file.
struct LevelFile {
    std::string file;
    std::vector<ObjectDef> roots;
    /// For each object reference of a field (its TableIndex): the ObjectDef::index it names.
    std::vector<std::uint32_t> references;
    /// For each event field (its TableIndex): its calls, in order.
    std::vector<std::vector<BindingDef>> events;
    /// The names that sprite, material and template fields use (their TableIndex), each once.
    std::vector<std::string> sprites, materials, templates;
    /// The string values of fields, end to end (each a TextSpan).
    std::string text;
};

}  // namespace host
