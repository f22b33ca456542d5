#pragma once
// Which component of an object receives a call of an operation by name, and with which overload.
// One rule for every place that names calls in data: the level check (event bindings, which the
// builder then builds as checked) and scenario steps on live objects.
//
// The rule: the call goes to the first candidate component (of the wanted type or one derived from
// it, when a type is named) that has an overload of the operation taking the argument. The
// argument's JSON type picks the overload (match_op). When no candidate takes it, the problem
// names what is missing: the wanted type, the operation, or the argument.
//
// Level data, for a binding's components:
//
//   std::vector<const TypeInfo*> types;  // the target's component types, in order
//   ResolvedCall call = resolve_call(types, want, "Play", arg, "click", CallWording::level_data);
//   if (!call) problem(call.problem);    // else call.component, call.op
//
// A scenario, for an object of the running world:
//
//   ResolvedCall call = resolve_call(component_types(*o), want, op, arg, path,
//                                    CallWording::scenario);
//   if (call) call.op->invoke(*o->components()[call.component], value);
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/value.hpp"

namespace host {

class Object;
struct OpInfo;
struct ScenarioOpInfo;
struct TypeInfo;

/// The overload of the named operation of type that a call's JSON argument selects (null: none):
/// nothing or null picks the one without argument; true/false the bool one; a whole number the
/// int one, else the float one; another number the float one; a string the string one, else the
/// object one, else the component one.
const OpInfo* match_op(const TypeInfo& type, std::string_view name, const nlohmann::json* arg);

/// How a problem names things. Level data names the target object by id and says which type's
/// operation does not take the argument; a scenario names it by path.
enum class CallWording { level_data, scenario };

/// Where a call goes: the receiving component's index among the candidates and the overload; or,
/// when op is null, why it goes nowhere.
struct ResolvedCall {
    std::size_t component = 0;
    const OpInfo* op = nullptr;
    std::string problem;  // empty when op is set

    explicit operator bool() const { return op != nullptr; }
};

/// Resolves a call of the operation op with the JSON argument arg (null: none) on an object whose
/// components have these types, in order. want, when not null, is the type the call names: only
/// components of that type or of one derived from it are candidates. target is how the problem
/// names the object (its id in level data, its path in a scenario). The problems:
///
///   level_data                                          scenario
///   object "T" has no W                                 "T" has no W
///   unknown operation "OP" of W                         W has no operation "OP"
///   unknown operation "OP": no component of "T" has it  no component of "T" has operation "OP"
///   operation "OP" of TYPE does not take ARG            operation "OP" does not take ARG
///   argument N of operation "OP" does not fit an int    (the same)
///   argument N of operation "OP" does not fit a float   (the same)
///
/// (W: the wanted type; TYPE: W, or else the first component with an operation of that name; ARG:
/// the argument as JSON, or "no argument"; T and OP quoted and cut as host::quoted does, ARG and N
/// as host::shown). The argument picks the overload by its JSON type alone, and then has to fit
/// it: a whole number past 32 bits is a problem for an int overload, never a wrapped value, and a
/// number past a float's range for a float one.
ResolvedCall resolve_call(std::span<const TypeInfo* const> components, const TypeInfo* want,
                          std::string_view op, const nlohmann::json* arg, std::string_view target,
                          CallWording wording);

/// The types of the object's components, in order: the candidates of a call on a live object.
std::vector<const TypeInfo*> component_types(const Object& object);

/// The argument of a call of op (already matched to arg by match_op) when it is a plain value:
/// nothing, a bool, an int, a float or a string. Nothing (std::nullopt) for an object or component
/// argument, whose string names an object that only the caller can find, and for an argument that
/// is not of op's kind or does not fit it (which resolve_call reports).
std::optional<Value> plain_argument(const OpInfo& op, const nlohmann::json* arg);

/// The argument of a call of op from its JSON form (already matched to op): an object or component
/// argument is the id or path that find resolves. Nothing when that object is missing or lacks the
/// component the operation takes, or when plain_argument gives nothing.
std::optional<Value> call_argument(const OpInfo& op, const nlohmann::json* arg,
                                   const std::function<Object*(std::string_view)>& find);

/// Where a scenario's call of a scenario operation (TypeInfo::scenario_ops) goes: the first
/// candidate component (of want or derived from it, when want is given) with one named op. Null
/// op when none has one: the call is then an ordinary one, for resolve_call.
struct ResolvedScenarioCall {
    std::size_t component = 0;
    const ScenarioOpInfo* op = nullptr;
};
ResolvedScenarioCall find_scenario_op(std::span<const TypeInfo* const> components,
                                      const TypeInfo* want, std::string_view op);

/// The arguments of a call of the scenario operation op from a JSON array, each typed by op's
/// parameter in its place (an object or component one is the path find resolves); or, when they
/// do not fit, the first problem:
///
///   operation "OP" takes 2 arguments (an int, an int), given 1
///   argument 2 of operation "OP" must be an int, found "x"
///   argument 1 of operation "OP" does not fit an int: 4294967296
///   argument 1 of operation "OP" names no object: "Canvas/Nowhere"
///   argument 1 of operation "OP": "Canvas/Title" has no Button
using ScenarioArguments = std::variant<std::vector<Value>, std::string>;
ScenarioArguments scenario_arguments(const ScenarioOpInfo& op, const nlohmann::json& args,
                                     const std::function<Object*(std::string_view)>& find);

}  // namespace host
