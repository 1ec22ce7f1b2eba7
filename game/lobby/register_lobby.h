#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers every component type of game/lobby/.
void RegisterLobbyTypes(engine::TypeRegistry& r);
}  // namespace game
