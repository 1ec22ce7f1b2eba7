#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of the level: doors, runes, area events, missions (game/level/).
void RegisterLevelTypes(engine::TypeRegistry& r);
}  // namespace game
