#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_point_list.h"

namespace game {

/// The points of the spawner SpawnG4.
class SpawnGameManager3 : public SpawnPointList<SpawnGameManager3> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager3>& t) { RegisterPoints(t); }
};

}  // namespace game
