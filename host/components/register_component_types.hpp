#pragma once
namespace host {
class TypeRegistry;
/// Registers the runtime's own component types (widgets, audio, cameras, renderers, colliders,
/// rigid bodies, the animator, lines, navigation).
void register_component_types(TypeRegistry& registry);
}  // namespace host
