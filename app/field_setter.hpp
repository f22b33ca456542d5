#pragma once
// A scenario's set step: a component's designer field, or a field its type shares, written
// mid-run through the type registry's own decoding and setting, so a value is checked as level
// data checks it (an object or a component is named by its path here, a sprite or a material by
// its name in the build list).
#include <optional>
#include <string>

#include "app/scenario.hpp"
#include "host/runtime.hpp"

namespace app {

/// Sets the field; nullopt when it was set, otherwise why not (no such object, component type or
/// field, or what is wrong with the value), nothing changed then.
[[nodiscard]] std::optional<std::string> set_field(const steps::Set& set, host::Runtime& rt);

}  // namespace app
