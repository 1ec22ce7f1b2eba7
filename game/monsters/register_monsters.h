#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of monsters (game/monsters/).
void RegisterMonsterTypes(engine::TypeRegistry& r);
}  // namespace game
