#pragma once
// Object rules (TypeBuilder::object_rule) for components that only act on contacts: without the
// collider the runtime tells them through, they would sit in the level and never do anything.
//
//   static void describe(host::TypeBuilder<Sink>& t) {
//       t.object_rule(&host::needs_trigger_collider);
//   }
#include <string>

#include "host/level/level_defs.hpp"

namespace host {

/// For a component that acts on on_trigger_enter (or exit): the problem when its object carries
/// no Collider with is_trigger set, empty otherwise. A Collider whose is_trigger could not be read
/// counts as one (its own problem is reported already).
[[nodiscard]] std::string needs_trigger_collider(const ObjectDef& object);

}  // namespace host
