#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_game_manager.h"
#include "game/rooms/spawner.h"

namespace game {

/// A level spawner placing its object at one of SpawnGameManager's points.
class SpawnG : public Spawner<SpawnGameManager> {
 public:
  static void Register(engine::TypeBuilder<SpawnG>& t) { RegisterSpawner(t); }
};

}  // namespace game
