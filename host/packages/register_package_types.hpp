#pragma once
namespace host {
class TypeRegistry;
/// Registers the packages' component types (the character, its hands and camera, the vehicle,
/// the minimap, doors).
void register_package_types(TypeRegistry& registry);
}  // namespace host
