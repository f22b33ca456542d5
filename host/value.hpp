#pragma once
// The fixed argument of a designer-bound call: an event binding, a message, a scenario step or a
// button all hand one of these to an operation found by name.
#include <string>
#include <variant>

#include "host/handle.hpp"

namespace host {

/// No argument, or one bool, int, float, string, world-object or component reference.
using Value =
    std::variant<std::monostate, bool, int, float, std::string, Ref<Object>, Ref<Component>>;

/// Kinds of Value, in the variant's order; an operation declares which one it takes.
enum class ArgKind { none, boolean, integer, real, text, object, component };

[[nodiscard]] inline ArgKind kind_of(const Value& v) {
    return static_cast<ArgKind>(v.index());
}
[[nodiscard]] const char* arg_kind_name(ArgKind k);

}  // namespace host
