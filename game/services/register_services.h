#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of the online services (game/services/).
void RegisterServiceTypes(engine::TypeRegistry& r);
}  // namespace game
