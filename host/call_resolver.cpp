#include "host/call_resolver.hpp"

#include <nlohmann/json.hpp>

#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

using nlohmann::json;

const OpInfo* match_op(const TypeInfo& type, std::string_view name, const json* arg) {
    static constexpr ArgKind none[] = {ArgKind::none};
    static constexpr ArgKind boolean[] = {ArgKind::boolean};
    static constexpr ArgKind integer[] = {ArgKind::integer, ArgKind::real};
    static constexpr ArgKind real[] = {ArgKind::real};
    static constexpr ArgKind text[] = {ArgKind::text, ArgKind::object, ArgKind::component};
    std::span<const ArgKind> order;
    if (!arg || arg->is_null())
        order = none;
    else if (arg->is_boolean())
        order = boolean;
    else if (arg->is_number_integer())
        order = integer;
    else if (arg->is_number())
        order = real;
    else if (arg->is_string())
        order = text;
    for (ArgKind k : order)
        for (const OpInfo& o : type.ops)
            if (o.name == name && o.arg == k) return &o;
    return nullptr;
}

ResolvedCall resolve_call(std::span<const TypeInfo* const> components, const TypeInfo* want,
                          std::string_view op, const json* arg, std::string_view target,
                          CallWording wording) {
    bool has_type = false;
    const TypeInfo* has_op = nullptr;  // the first candidate with an operation of that name
    for (std::size_t i = 0; i < components.size(); ++i) {
        const TypeInfo& type = *components[i];
        if (want && !type.is_a(*want)) continue;
        has_type = true;
        if (const OpInfo* o = match_op(type, op, arg)) return {i, o, {}};
        if (!has_op && type.has_op(op)) has_op = &type;
    }
    const std::string t(target), o(op);
    const bool level = wording == CallWording::level_data;
    ResolvedCall out;
    if (want && !has_type)
        out.problem = (level ? "object \"" + t + "\"" : "\"" + t + "\"") + " has no " + want->name;
    else if (!has_op && want)
        out.problem = level ? "unknown operation \"" + o + "\" of " + want->name
                            : want->name + " has no operation \"" + o + "\"";
    else if (!has_op)
        out.problem = level
                          ? "unknown operation \"" + o + "\": no component of \"" + t + "\" has it"
                          : "no component of \"" + t + "\" has operation \"" + o + "\"";
    else
        out.problem = "operation \"" + o + "\"" +
                      (level ? " of " + (want ? want : has_op)->name : std::string()) +
                      " does not take " + (arg ? arg->dump() : std::string("no argument"));
    return out;
}

std::vector<const TypeInfo*> component_types(const Object& object) {
    std::vector<const TypeInfo*> out;
    out.reserve(object.components().size());
    for (const auto& c : object.components())
        out.push_back(&c->type());
    return out;
}

std::optional<Value> plain_argument(const OpInfo& op, const json* arg) {
    switch (op.arg) {
        case ArgKind::none:
            return Value{};
        case ArgKind::boolean:
            return Value{arg->get<bool>()};
        case ArgKind::integer:
            return Value{arg->get<int>()};
        case ArgKind::real:
            return Value{arg->get<float>()};
        case ArgKind::text:
            return Value{arg->get<std::string>()};
        case ArgKind::object:
        case ArgKind::component:
            break;
    }
    return std::nullopt;
}

std::optional<Value> call_argument(const OpInfo& op, const json* arg,
                                   const std::function<Object*(std::string_view)>& find) {
    if (op.arg != ArgKind::object && op.arg != ArgKind::component) return plain_argument(op, arg);
    Object* o = find(arg->get_ref<const std::string&>());
    if (op.arg == ArgKind::object) {
        if (!o) return std::nullopt;
        return Value{Ref<Object>(o)};
    }
    Component* c = o && op.arg_component ? o->get_component(*op.arg_component) : nullptr;
    if (!c) return std::nullopt;
    return Value{Ref<Component>(c)};
}

}  // namespace host
