#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_point_list.h"

namespace game {

/// The points of the spawner SpawnG.
class SpawnGameManager : public SpawnPointList<SpawnGameManager> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager>& t) { RegisterPoints(t); }
};

}  // namespace game
