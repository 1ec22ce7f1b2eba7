#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_game_manager3.h"
#include "game/rooms/spawner.h"

namespace game {

/// A level spawner placing its object at one of SpawnGameManager3's points.
class SpawnG4 : public Spawner<SpawnGameManager3> {
 public:
  static void Register(engine::TypeBuilder<SpawnG4>& t) { RegisterSpawner(t); }
};

}  // namespace game
