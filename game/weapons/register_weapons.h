#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of the lamps and weapons held in the hand (game/weapons/).
void RegisterWeaponTypes(engine::TypeRegistry& r);
}  // namespace game
