#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of the character: movement, look, buttons (game/player/).
void RegisterPlayerTypes(engine::TypeRegistry& r);
}  // namespace game
