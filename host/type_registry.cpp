/*
 * Answers lookups by name, C++ type or argument kind over the descriptions that registration
 * filled in. A TypeInfo scans its own lists, while the registry searches its two maps. Pointers
 * returned here lead into those containers and own nothing.
 */
#include "host/type_registry.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace host {

const char* arg_kind_name(ArgKind k) {
    switch (k) {
        case ArgKind::none:
            return "no argument";
        case ArgKind::boolean:
            return "a bool";
        case ArgKind::integer:
            return "an int";
        case ArgKind::real:
            return "a float";
        case ArgKind::text:
            return "a string";
        case ArgKind::object:
            return "an object";
        case ArgKind::component:
            return "a component";
    }
    return "?";
}

// The first match wins when a name repeats, as it can once base() has copied a base's fields in.
// Adding fields later may move the vector and leave the returned pointer dangling.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const StaticFieldInfo* TypeInfo::static_field(std::string_view n) const {
    for (const StaticFieldInfo& f : static_fields)
        if (f.name == n) return &f;
    return nullptr;
}

std::vector<const OpInfo*> TypeInfo::ops_named(std::string_view n) const {
    std::vector<const OpInfo*> out;
    for (const OpInfo& o : ops)
        if (o.name == n) out.push_back(&o);
    return out;
}

bool TypeInfo::has_op(std::string_view n) const {
    for (const OpInfo& o : ops)
        if (o.name == n) return true;
    return false;
}

// An exact match returns at once, so an int overload beats a float one even when registered after
// it. Widening goes one way: a float argument never reaches an int overload.
const OpInfo* TypeInfo::op(std::string_view n, ArgKind arg) const {
    const OpInfo* widened = nullptr;
    for (const OpInfo& o : ops) {
        if (o.name != n) continue;
        if (o.arg == arg) return &o;
        if (arg == ArgKind::integer && o.arg == ArgKind::real) widened = &o;  // 3 means 3.0
    }
    return widened;
}

const ScenarioOpInfo* TypeInfo::scenario_op(std::string_view n) const {
    for (const ScenarioOpInfo& o : scenario_ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Compares addresses, not names, which works because the registry keeps one TypeInfo per C++ type.
// The recursion also reaches indirect bases.
bool TypeInfo::is_a(const TypeInfo& t) const {
    if (this == &t) return true;
    for (const TypeInfo* b : bases)
        if (b->is_a(t)) return true;
    return false;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : by_name_)
        out.push_back(info.get());
    return out;
}

namespace detail {
std::string readable_type_name(const std::type_info& t) {
    int status = 0;
    char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : t.name();
    // The demangled buffer comes from malloc and is freed only after out has copied it; freeing
    // null is harmless.
    std::free(s);
    // Components of the game live in the global namespace; the runtime's own drop "host::".
    if (out.rfind("host::", 0) == 0) out.erase(0, 6);
    return out;
}
}  // namespace detail

}  // namespace host
