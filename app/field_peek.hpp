#pragma once
// A field peek: what a component's declared designer fields hold now, one transcript line per
// component, so a scenario can see counts, flags and references that nothing else shows.
#include <string>
#include <vector>

#include "host/field_view.hpp"
#include "host/runtime.hpp"

namespace app {

/// One line per component of the object at path ("Box [Collectable]: isPicked false, ..."), in
/// component order, then the fields its type shares ("; shared Level_ID 0"). only, when not
/// empty, keeps the components of that type (or derived from it). Numbers are rounded as peeks
/// round them; objects and components show as paths. No line for an absent object.
[[nodiscard]] std::vector<std::string> field_lines(host::Runtime& rt, const std::string& path,
                                                   const std::string& only);

/// A value as a field peek shows it: JSON on one line, fractional numbers rounded.
[[nodiscard]] std::string shown_value(const host::FieldShown& v);

}  // namespace app
