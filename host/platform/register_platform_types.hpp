#pragma once
namespace host {
class TypeRegistry;
/// Registers the runtime's own component types (widgets, audio, cameras, renderers, colliders,
/// rigid bodies).
void register_platform_types(TypeRegistry& registry);
}  // namespace host
