#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of shared game helpers (game/common/).
void RegisterCommonTypes(engine::TypeRegistry& r);
}  // namespace game
