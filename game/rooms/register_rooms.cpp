// Every component type of game/rooms/; a new component of this folder is added here only.
#include "game/rooms/register_rooms.h"

#include "engine/core/reflection.h"
#include "game/rooms/player_manager.h"
#include "game/rooms/room_manager.h"
#include "game/rooms/level_spawners.h"
#include "game/rooms/surprise_spawner.h"

namespace game {

void RegisterRoomTypes(engine::TypeRegistry& r) {
  r.Add<RoomManager>("RoomManager");
  r.Add<PlayerManager>("PlayerManager");
  r.Add<SpawnManager>("SpawnManager");
  r.Add<SpawnGameManager>("SpawnGameManager");
  r.Add<SpawnGameManager1>("SpawnGameManager1");
  r.Add<SpawnGameManager2>("SpawnGameManager2");
  r.Add<SpawnGameManager3>("SpawnGameManager3");
  r.Add<SpawnG>("SpawnG");
  r.Add<SurpriseSpawner>("SpawnG2");
  r.Add<SpawnG3>("SpawnG3");
  r.Add<SpawnG4>("SpawnG4");
}

}  // namespace game
