#pragma once
#include "engine/core/reflection.h"
#include "game/rooms/spawn_point_list.h"

namespace game {

/// The level's player spawn points (at least one).
class SpawnManager : public SpawnPointList<SpawnManager> {
 public:
  static void Register(engine::TypeBuilder<SpawnManager>& t) { RegisterPoints(t); }
};

}  // namespace game
