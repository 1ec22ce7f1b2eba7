#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_point_list.h"

namespace game {

/// The points of the spawner SpawnG2.
class SpawnGameManager1 : public SpawnPointList<SpawnGameManager1> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager1>& t) { RegisterPoints(t); }
};

}  // namespace game
