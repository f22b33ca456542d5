/*
 * Turns the keys of an instance's overrides into changes grouped by the JSON object of the piece
 * they touch. read_overrides cuts a key into path, component type, number and what it changes, has
 * object_at walk the path name by name, and files a pointer to the value under the object found,
 * or under the roots. A key that fails a step adds a problem and the loop goes on with the next.
 * The result points into both documents and views the text of the keys, so both must outlive it
 * unchanged.
 */
#include "host/level/instance_overrides.hpp"

#include <charconv>

#include "host/key_table.hpp"
#include "host/quote.hpp"
#include "host/type_registry.hpp"

namespace host {

using nlohmann::json;

namespace {

constexpr std::string_view kAdded = "children+";

bool is_object_key(std::string_view key) {
    for (std::string_view k : {"name", "active", "tag", "position", "rotation", "scale", "rect"})
        if (k == key) return true;
    return false;
}

/// The first object of list named name.
const json* child_named(const json& list, std::string_view name) {
    if (!list.is_array()) return nullptr;
    for (const json& o : list) {
        if (!o.is_object()) continue;
        auto n = o.find("name");
        // An entry that itself places an instance is passed over, so a path cannot name it. Of two
        // siblings with one name, the first is taken.
        if (n != o.end() && n->is_string() && n->get_ref<const std::string&>() == name &&
            !o.contains("instance"))
            return &o;
    }
    return nullptr;
}

/// The object at path ("Car/Corner_1") among the piece's roots.
const json* object_at(const json& roots, std::string_view path) {
    const json* list = &roots;
    const json* at = nullptr;
    while (true) {
        const std::size_t slash = path.find('/');
        // For "Car/Corner_1" the first round finds Car and goes on in its children with
        // "Corner_1"; the second finds no slash, so substr takes the whole rest and the result is
        // returned.
        at = child_named(*list, path.substr(0, slash));
        if (!at || slash == std::string_view::npos) return at;
        auto children = at->find("children");
        if (children == at->end()) return nullptr;
        list = &*children;
        path.remove_prefix(slash + 1);
    }
}

/// The place among object's components of the nth one of type (counting from 0), or npos.
std::size_t component_at(const json& object, std::string_view type, std::size_t nth) {
    auto list = object.find("components");
    if (list == object.end() || !list->is_array()) return std::string::npos;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& c = (*list)[i];
        if (!c.is_object()) continue;
        auto t = c.find("type");
        // nth counts down only on a type match, as && stops before it otherwise. With Collider,
        // Vehicle, Collider and nth 1, the first match lowers nth to 0 and the second returns 2,
        // the place among all components.
        if (t != c.end() && t->is_string() && t->get_ref<const std::string&>() == type &&
            nth-- == 0)
            return i;
    }
    return std::string::npos;
}

}  // namespace

InstanceOverrides read_overrides(const json& overrides, const json& objects,
                                 const std::string& piece_name, const TypeRegistry& types,
                                 std::vector<OverrideProblem>& problems) {
    InstanceOverrides out;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        if (KeyTable::is_comment(key)) continue;
        const json& value = *it;
        auto problem = [&](std::string message) { problems.push_back({key, std::move(message)}); };
        // Must come before the split: without a dot the key would be taken for the path of an
        // object.
        if (key == kAdded) {
            if (!value.is_array()) {
                problem("expected a list of objects to add");
                continue;
            }
            out.roots.added = &value;
            continue;
        }
        // PATH [Type#n].key, PATH.key or PATH.
        std::string_view path = key, type, what;
        std::size_t nth = 0;
        bool component = false;
        // Tried before the dot, which this form holds too. "Car/Corner_1 [Collider#1].size" gives
        // path "Car/Corner_1", type "Collider", nth 1 and what "size".
        if (const std::size_t open = path.find(" ["); open != std::string_view::npos) {
            const std::size_t close = path.find(']', open);
            if (close == std::string_view::npos || close + 1 >= path.size() ||
                path[close + 1] != '.') {
                problem("expected \"PATH [Type].field\"");
                continue;
            }
            type = path.substr(open + 2, close - open - 2);
            what = path.substr(close + 2);
            path = path.substr(0, open);
            component = true;
            if (const std::size_t hash = type.find('#'); hash != std::string_view::npos) {
                const std::string_view number = type.substr(hash + 1);
                // from_chars stops at the first non-digit without an error, so the end is compared
                // as well: "1x" is refused, as is an empty number.
                auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), nth);
                if (ec != std::errc() || end != number.data() + number.size()) {
                    problem("expected \"[Type#n]\" with n a whole number from 0");
                    continue;
                }
                type = type.substr(0, hash);
            }
        } else if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos) {
            // The last dot splits, so an object's name may hold dots: "Car.v2.active" changes
            // active of "Car.v2".
            what = path.substr(dot + 1);
            path = path.substr(0, dot);
        }
        const json* object = path.empty() ? nullptr : object_at(objects, path);
        if (!object) {
            problem(piece_name + " has no object " + quoted(path));
            continue;
        }
        if (component) {
            const std::size_t at = component_at(*object, type, nth);
            if (at == std::string::npos) {
                problem(quoted(path) + " in " + piece_name + " has no " + escaped(type) +
                        (nth ? " #" + std::to_string(nth) : std::string()) + " component");
                continue;
            }
            const TypeInfo* info = types.find(type);
            // "enabled" passes without asking the registry, whose field lookup covers the other
            // keys.
            if (what != "enabled" && (!info || !info->field(what))) {
                problem(escaped(type) + " has no field " + quoted(what));
                continue;
            }
            out.objects[object].fields.push_back({at, what, &value});
            continue;
        }
        if (what.empty()) {
            // Leaving an object out takes an explicit null, so "Car": false is a problem rather
            // than a removal.
            if (!value.is_null()) {
                problem("expected null (which leaves the object out) or a key after the path");
                continue;
            }
            // The object is left out of its parent's children (or of the roots).
            const std::size_t slash = path.rfind('/');
            // A removal is filed with the parent, whose list loses the object. The parent's lookup
            // cannot fail, since the longer path was just resolved through it.
            if (slash == std::string_view::npos)
                out.roots.removed.push_back(object);
            else
                out.objects[object_at(objects, path.substr(0, slash))].removed.push_back(object);
            continue;
        }
        if (what == kAdded) {
            if (!value.is_array()) {
                problem("expected a list of objects to add");
                continue;
            }
            out.objects[object].added = &value;
            continue;
        }
        if (!is_object_key(what)) {
            problem(
                "an object's override is one of name, active, tag, position, rotation, "
                "scale, rect, children+ (a component's is \"PATH [Type].field\")");
            continue;
        }
        out.objects[object].keys.push_back({what, &value});
    }
    return out;
}

}  // namespace host
