#pragma once
// The level's point lists and the plain spawners that use them: the player spawn points
// (SpawnManager), and four spawners that each place one object at a random point of their own
// list (SpawnG with SpawnGameManager, SurpriseSpawner "SpawnG2" with SpawnGameManager1, SpawnG3 with
// SpawnGameManager2, SpawnG4 with SpawnGameManager3). SurpriseSpawner, which adds a surprise, has its
// own file.
#include "engine/core/reflection.h"
#include "game/rooms/spawn_point_list.h"
#include "game/rooms/spawner.h"

namespace game {

/// The level's player spawn points (at least one).
class SpawnManager : public SpawnPointList<SpawnManager> {
 public:
  static void Register(engine::TypeBuilder<SpawnManager>& t) { RegisterPoints(t); }
};

/// The points of the spawner SpawnG.
class SpawnGameManager : public SpawnPointList<SpawnGameManager> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager>& t) { RegisterPoints(t); }
};

/// The points of the spawner SurpriseSpawner.
class SpawnGameManager1 : public SpawnPointList<SpawnGameManager1> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager1>& t) { RegisterPoints(t); }
};

/// The points of the spawner SpawnG3.
class SpawnGameManager2 : public SpawnPointList<SpawnGameManager2> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager2>& t) { RegisterPoints(t); }
};

/// The points of the spawner SpawnG4.
class SpawnGameManager3 : public SpawnPointList<SpawnGameManager3> {
 public:
  static void Register(engine::TypeBuilder<SpawnGameManager3>& t) { RegisterPoints(t); }
};

/// A level spawner placing its object at one of SpawnGameManager's points.
class SpawnG : public Spawner<SpawnGameManager> {
 public:
  static void Register(engine::TypeBuilder<SpawnG>& t) { RegisterSpawner(t); }
};

/// A level spawner placing its object at one of SpawnGameManager2's points.
class SpawnG3 : public Spawner<SpawnGameManager2> {
 public:
  static void Register(engine::TypeBuilder<SpawnG3>& t) { RegisterSpawner(t); }
};

/// A level spawner placing its object at one of SpawnGameManager3's points.
class SpawnG4 : public Spawner<SpawnGameManager3> {
 public:
  static void Register(engine::TypeBuilder<SpawnG4>& t) { RegisterSpawner(t); }
};

}  // namespace game
