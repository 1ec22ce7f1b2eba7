#pragma once
namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {
/// Registers the component types of rooms, players and spawners (game/rooms/).
void RegisterRoomTypes(engine::TypeRegistry& r);
}  // namespace game
