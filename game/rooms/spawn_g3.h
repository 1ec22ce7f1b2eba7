#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_game_manager2.h"
#include "game/rooms/spawner.h"

namespace game {

/// A level spawner placing its object at one of SpawnGameManager2's points.
class SpawnG3 : public Spawner<SpawnGameManager2> {
 public:
  static void Register(engine::TypeBuilder<SpawnG3>& t) { RegisterSpawner(t); }
};

}  // namespace game
