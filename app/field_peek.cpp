/*
 * Writes the readable fields of an object's components as transcript lines. field_lines walks the
 * components and reads each field through its type's description, and shown turns the value into
 * JSON text by way of as_json. An absent object gives no lines, while a type that is unknown or
 * not on the object gives one line saying so.
 */
#include "app/field_peek.hpp"

#include "app/quote.hpp"
#include "app/scenario.hpp"
#include "app/state_dump.hpp"
#include "host/type_registry.hpp"

namespace app {

namespace {

// The value as JSON, every fractional number rounded so that a line never depends on float noise.
nlohmann::json as_json(const host::FieldShown& v) {
    // The lambda is chosen by the alternative the value holds. A list calls back into as_json for
    // each element, so nested lists work and their fractions are rounded too.
    return std::visit(Overloaded{
                          [](std::monostate) { return nlohmann::json(nullptr); },
                          [](bool b) { return nlohmann::json(b); },
                          [](int i) { return nlohmann::json(i); },
                          [](double d) { return rounded(d); },
                          [](const std::string& s) { return nlohmann::json(s); },
                          [](const std::vector<host::FieldShown>& list) {
                              nlohmann::json out = nlohmann::json::array();
                              for (const host::FieldShown& e : list)
                                  out.push_back(as_json(e));
                              return out;
                          },
                      },
                      v.value);
}

std::string shown(const host::FieldShown& v) {
    // An indent of -1 keeps the text on one line. The replace handler substitutes invalid UTF-8,
    // where the default one would throw.
    return as_json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string shown_value(const host::FieldShown& v) {
    return shown(v);
}

std::vector<std::string> field_lines(host::Runtime& rt, const std::string& path,
                                     const std::string& only) {
    std::vector<std::string> out;
    const host::Object* o = rt.find(path);
    if (!o) return out;
    const host::TypeInfo* want = nullptr;
    if (!only.empty()) {
        want = rt.types().find(only);
        if (!want) return {path + ": unknown component type " + quote(only)};
    }
    for (const auto& c : o->components()) {
        const host::TypeInfo& type = c->type();
        if (want && !type.is_a(*want)) continue;
        std::string line = path + " [" + type.name + "]:";
        std::string sep = " ";
        for (const host::FieldInfo& f : type.fields) {
            if (!f.read) continue;
            line += sep + f.name + " " + shown(f.read(*c));
            // Also marks that a field was written: sep is still a single space after the loop only
            // when no field had a reader.
            sep = ", ";
        }
        if (sep == " ") line += " no fields";
        if (!type.static_fields.empty()) {
            line += "; shared";
            // Starts the shared list afresh, giving for example "Box [Lid]: open true, n 2; shared
            // total 5".
            sep = " ";
            for (const host::StaticFieldInfo& f : type.static_fields) {
                line += sep + f.name + " " + shown(f.read(rt));
                sep = ", ";
            }
        }
        out.push_back(std::move(line));
    }
    if (want && out.empty()) out.push_back(path + ": no " + want->name);
    return out;
}

}  // namespace app
