/*
 * Decides which component and which overload receive a call named in data, and converts its JSON
 * argument. resolve_call() walks the candidates in order, asks match_op() for an overload by the
 * argument's JSON type, then has argument_problem() check that the value fits. A caller then gets
 * the value itself from plain_argument() or call_argument(), passing the overload that was chosen.
 * Failures come back as a problem text or an empty optional.
 */
#include "host/call_resolver.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "host/field_codec.hpp"
#include "host/object.hpp"
#include "host/quote.hpp"
#include "host/type_registry.hpp"

namespace host {

using nlohmann::json;

const OpInfo* match_op(const TypeInfo& type, std::string_view name, const json* arg) {
    static constexpr ArgKind none[] = {ArgKind::none};
    static constexpr ArgKind boolean[] = {ArgKind::boolean};
    // A whole number may also go to a float overload, but only when the type has no int one: 3
    // picks int if both exist. The reverse does not hold, so 2.5 never reaches an int overload.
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
    // Kinds are the outer loop, so preference beats the order in which the type lists its
    // operations. A JSON array or object leaves order empty and matches nothing.
    for (ArgKind k : order)
        for (const OpInfo& o : type.ops)
            if (o.name == name && o.arg == k) return &o;
    return nullptr;
}

namespace {

/// The argument as a plain value of the overload's kind; nothing when it is not of that kind or
/// does not fit it (an int past 32 bits, a number past a float's range).
std::optional<Value> plain_value(const OpInfo& op, const json* arg) {
    // JSON null counts as no argument, as it does in match_op().
    const bool given = arg && !arg->is_null();
    switch (op.arg) {
        case ArgKind::none:
            if (given) break;
            return Value{};
        case ArgKind::boolean:
            if (!given || !arg->is_boolean()) break;
            return Value{arg->get<bool>()};
        case ArgKind::integer:
            if (!given) break;
            if (auto n = whole_number(*arg, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()))
                return Value{static_cast<int>(*n)};
            break;
        case ArgKind::real:
            if (!given) break;
            if (auto f = float_of(*arg)) return Value{*f};
            break;
        case ArgKind::text:
            if (!given || !arg->is_string()) break;
            return Value{arg->get<std::string>()};
        // The string only names something here; call_argument() looks it up.
        case ArgKind::object:
        case ArgKind::component:
            break;
    }
    return std::nullopt;
}

/// Why the argument that picked op does not fit it; empty when it does.
std::string argument_problem(const OpInfo& op, const json* arg) {
    // Only numbers can match by type and still not fit. For 3000000000 match_op() picks an int
    // overload, plain_value() yields nothing, and the text below reports it. Whether a named
    // object exists is not checked here.
    if (!arg) return {};
    if (op.arg == ArgKind::integer && !plain_value(op, arg))
        return "argument " + shown(*arg) + " of operation " + host::quoted(op.name) +
               " does not fit an int";
    if (op.arg == ArgKind::real && !plain_value(op, arg))
        return "argument " + shown(*arg) + " of operation " + host::quoted(op.name) +
               " does not fit a float";
    return {};
}

}  // namespace

ResolvedCall resolve_call(std::span<const TypeInfo* const> components, const TypeInfo* want,
                          std::string_view op, const json* arg, std::string_view target,
                          CallWording wording) {
    bool has_type = false;
    const TypeInfo* has_op = nullptr;  // the first candidate with an operation of that name
    for (std::size_t i = 0; i < components.size(); ++i) {
        const TypeInfo& type = *components[i];
        // Without a wanted type every component is a candidate.
        if (want && !type.is_a(*want)) continue;
        has_type = true;
        if (const OpInfo* o = match_op(type, op, arg)) {
            // A value that does not fit ends the search: neither a float overload nor a later
            // component is tried, so the receiver depends on the argument's type and not on its
            // size.
            if (std::string problem = argument_problem(*o, arg); !problem.empty())
                return {i, nullptr, std::move(problem)};
            return {i, o, {}};
        }
        // Used only to word the problem: it tells an unknown operation from a known one that does
        // not take this argument.
        if (!has_op && type.has_op(op)) has_op = &type;
    }
    const std::string t = host::quoted(target), o = host::quoted(op);
    const bool level = wording == CallWording::level_data;
    ResolvedCall out;
    // Checked from the broadest cause to the narrowest. In the last branch has_op is set, so some
    // candidate has the operation but none has an overload for the argument's type.
    if (want && !has_type)
        out.problem = (level ? "object " + t : t) + " has no " + want->name;
    else if (!has_op && want)
        out.problem = level ? "unknown operation " + o + " of " + want->name
                            : want->name + " has no operation " + o;
    else if (!has_op)
        out.problem = level ? "unknown operation " + o + ": no component of " + t + " has it"
                            : "no component of " + t + " has operation " + o;
    else
        out.problem = "operation " + o +
                      (level ? " of " + (want ? want : has_op)->name : std::string()) +
                      " does not take " + (arg ? shown(*arg) : std::string("no argument"));
    return out;
}

// Must keep the order of components(), since ResolvedCall::component is used as an index into that
// same list.
std::vector<const TypeInfo*> component_types(const Object& object) {
    std::vector<const TypeInfo*> out;
    out.reserve(object.components().size());
    for (const auto& c : object.components())
        out.push_back(&c->type());
    return out;
}

std::optional<Value> plain_argument(const OpInfo& op, const json* arg) {
    return plain_value(op, arg);
}

std::optional<Value> call_argument(const OpInfo& op, const json* arg,
                                   const std::function<Object*(std::string_view)>& find) {
    if (op.arg != ArgKind::object && op.arg != ArgKind::component) return plain_argument(op, arg);
    // Tested before get_ref, which needs the JSON value to be a string.
    if (!arg || !arg->is_string()) return std::nullopt;
    Object* o = find(arg->get_ref<const std::string&>());
    if (op.arg == ArgKind::object) {
        if (!o) return std::nullopt;
        return Value{Ref<Object>(o)};
    }
    // Nothing comes back if the object was not found, the overload names no component type, or the
    // object lacks that component.
    Component* c = o && op.arg_component ? o->get_component(*op.arg_component) : nullptr;
    if (!c) return std::nullopt;
    return Value{Ref<Component>(c)};
}

}  // namespace host
