#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of items the players carry (game/items/).
void RegisterItemTypes(engine::TypeRegistry& r);
}  // namespace game
