#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_point_list.h"

namespace game {

/// The points of the spawner SpawnG3.
class SpawnGameManager2 : public SpawnPointList<SpawnGameManager2> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager2>& t) { RegisterPoints(t); }
};

}  // namespace game
