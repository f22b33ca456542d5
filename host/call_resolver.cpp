/*
 * Turns a call named in data into a receiving component, an overload and typed values.
 * resolve_call lets the JSON type of the argument choose the overload through match_op, then tests
 * the fit with plain_value; call_argument and plain_argument convert through that same function
 * afterwards, so the check and the conversion agree. Scenario operations take a separate path:
 * find_scenario_op goes by name alone, and scenario_arguments then checks and converts the whole
 * array. Nothing is kept between calls, and the operations returned point into the TypeInfo
 * objects, which must outlive them.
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
    static constexpr ArgKind integer[] = {ArgKind::integer, ArgKind::real};
    static constexpr ArgKind real[] = {ArgKind::real};
    static constexpr ArgKind text[] = {ArgKind::text, ArgKind::object, ArgKind::component};
    // Stays empty for a JSON array or object, so the loops below find nothing and no overload is
    // picked.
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
    // Kinds are the outer loop, so preference beats declaration order: for 3, an int overload wins
    // even when a float one is declared before it. For 2.0 only the float one is looked for.
    for (ArgKind k : order)
        for (const OpInfo& o : type.ops)
            if (o.name == name && o.arg == k) return &o;
    return nullptr;
}

namespace {

/// The argument as a plain value of that kind; nothing when it is not of that kind or does not fit
/// it (an int past 32 bits, a number past a float's range).
std::optional<Value> plain_value(ArgKind kind, const json* arg) {
    // A JSON null counts as no argument here, just as match_op treats it.
    const bool given = arg && !arg->is_null();
    switch (kind) {
        case ArgKind::none:
            if (given) break;
            return Value{};
        case ArgKind::boolean:
            if (!given || !arg->is_boolean()) break;
            return Value{arg->get<bool>()};
        case ArgKind::integer:
            if (!given) break;
            // The limits are int's own, so the cast below never has to narrow: 2147483647 passes,
            // 4294967296 gives nothing.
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
        // The string names something only a find function can resolve, so callers handle these two
        // kinds themselves.
        case ArgKind::object:
        case ArgKind::component:
            break;
    }
    return std::nullopt;
}

std::optional<Value> plain_value(const OpInfo& op, const json* arg) {
    return plain_value(op.arg, arg);
}

/// Why the argument that picked op does not fit it; empty when it does.
std::string argument_problem(const OpInfo& op, const json* arg) {
    // Expects an op chosen by match_op for this same argument. Only the numeric kinds can still
    // fail then, since picking by JSON type says nothing about range; a bool or a string already
    // fits once picked.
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
        // Skipped components still count in i, so the index returned is valid in the caller's full
        // list.
        if (want && !type.is_a(*want)) continue;
        has_type = true;
        if (const OpInfo* o = match_op(type, op, arg)) {
            // The first overload that matches by type ends the search, fitting or not. 4294967296
            // sent to an int overload is reported here, and a float overload on the same or a
            // later component is not tried instead.
            if (std::string problem = argument_problem(*o, arg); !problem.empty())
                return {i, nullptr, std::move(problem)};
            return {i, o, {}};
        }
        // Kept only to word the problem: it tells an unknown operation from one that exists but
        // does not take this argument.
        if (!has_op && type.has_op(op)) has_op = &type;
    }
    const std::string t = host::quoted(target), o = host::quoted(op);
    const bool level = wording == CallWording::level_data;
    ResolvedCall out;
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

// Keeps the order of object.components(), so an index from resolve_call can be used on that list
// directly.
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
    if (!arg || !arg->is_string()) return std::nullopt;
    Object* o = find(arg->get_ref<const std::string&>());
    if (op.arg == ArgKind::object) {
        if (!o) return std::nullopt;
        return Value{Ref<Object>(o)};
    }
    // A missing object, an operation that names no component type, and an object lacking that
    // component all end as null here.
    Component* c = o && op.arg_component ? o->get_component(*op.arg_component) : nullptr;
    if (!c) return std::nullopt;
    return Value{Ref<Component>(c)};
}

// The arguments play no part in the choice: once a component has the name, a later one is not
// considered, even if the arguments then turn out wrong.
ResolvedScenarioCall find_scenario_op(std::span<const TypeInfo* const> components,
                                      const TypeInfo* want, std::string_view op) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (want && !components[i]->is_a(*want)) continue;
        if (const ScenarioOpInfo* o = components[i]->scenario_op(op)) return {i, o};
    }
    return {};
}

namespace {

/// Whether the JSON value is of the kind at all (a whole number for an int, any number for a
/// float, a string for a string, an object or a component), before it is asked to fit.
bool of_kind(ArgKind kind, const json& v) {
    // Kept apart from plain_value so that scenario_arguments can word two failures differently:
    // for an int, "x" is of the wrong kind, while 4294967296 is of the kind but does not fit.
    switch (kind) {
        case ArgKind::none:
            return false;
        case ArgKind::boolean:
            return v.is_boolean();
        case ArgKind::integer:
            return v.is_number_integer();  // 2.0 is a float, as level data reads it
        case ArgKind::real:
            return v.is_number();
        case ArgKind::text:
        case ArgKind::object:
        case ArgKind::component:
            return v.is_string();
    }
    return false;
}

}  // namespace

ScenarioArguments scenario_arguments(const ScenarioOpInfo& op, const json& args,
                                     const std::function<Object*(std::string_view)>& find) {
    const std::string name = host::quoted(op.name);
    const std::size_t given = args.is_array() ? args.size() : 0;
    // The array test is needed besides the count: for an operation without parameters, a non-array
    // would count as 0 given and pass as a match.
    if (!args.is_array() || given != op.params.size()) {
        std::string kinds;
        for (ArgKind k : op.params)
            kinds += (kinds.empty() ? "" : ", ") + std::string(arg_kind_name(k));
        const std::size_t n = op.params.size();
        return "operation " + name + " takes " + std::to_string(n) +
               (n == 1 ? " argument" : " arguments") + (n ? " (" + kinds + ")" : std::string()) +
               ", given " + std::to_string(given);
    }
    std::vector<Value> out;
    out.reserve(given);
    for (std::size_t i = 0; i < given; ++i) {
        const json& a = args[i];
        const ArgKind kind = op.params[i];
        const std::string which = "argument " + std::to_string(i + 1) + " of operation " + name;
        if (!of_kind(kind, a))
            return which + " must be " + arg_kind_name(kind) + ", found " + shown(a);
        if (kind == ArgKind::object || kind == ArgKind::component) {
            const std::string& path = a.get_ref<const std::string&>();
            Object* o = find(path);
            if (!o) return which + " names no object: " + host::quoted(path);
            if (kind == ArgKind::object) {
                out.emplace_back(Ref<Object>(o));
                continue;
            }
            // param_components runs parallel to params and is read only for component parameters.
            // A null entry matches no component, so the problem then just says "component".
            const TypeInfo* need = op.param_components[i];
            Component* c = need ? o->get_component(*need) : nullptr;
            if (!c)
                return which + ": " + host::quoted(path) + " has no " +
                       (need ? need->name : std::string("component"));
            out.emplace_back(Ref<Component>(c));
            continue;
        }
        // The kind has been checked above, so an empty result here can only mean that the value
        // does not fit.
        std::optional<Value> v = plain_value(kind, &a);
        if (!v) return which + " does not fit " + arg_kind_name(kind) + ": " + shown(a);
        out.push_back(std::move(*v));
    }
    return out;
}

}  // namespace host
