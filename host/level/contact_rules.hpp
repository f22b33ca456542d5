#pragma once
// Object rules (TypeBuilder::object_rule) for components that only act on contacts: without the
// collider the runtime tells them through, they would sit in the level and never do anything.
//
//   static void describe(host::TypeBuilder<Sink>& t) {
//       t.object_rule(&host::needs_trigger_collider);
//   }
#include <cstddef>
#include <string>
#include <vector>

#include "host/level/level_defs.hpp"

namespace host {

/// For a component that acts on on_trigger_enter (or exit): the problem when its object carries
/// no Collider with is_trigger set, empty otherwise. A Collider whose is_trigger could not be read
/// counts as one (its own problem is reported already).
[[nodiscard]] std::string needs_trigger_collider(const ObjectDef& object);

/// A scene file holds at most this many dynamic bodies (RigidBody components without is_kinematic,
/// counted whether or not they start active). Bodies that touch cost the square of their count,
/// and a level file of a few hundred kilobytes could otherwise ask for gigabytes; the game's own
/// scenes hold a few dozen.
inline constexpr std::size_t kMaxDynamicBodies = 256;

/// The problem when the objects hold more than kMaxDynamicBodies dynamic bodies, empty otherwise.
[[nodiscard]] std::string dynamic_bodies_problem(const std::vector<ObjectDef>& roots);

}  // namespace host
