#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of death and pause (game/death/).
void RegisterDeathTypes(engine::TypeRegistry& r);
}  // namespace game
