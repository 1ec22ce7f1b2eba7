#pragma once
// Scenes and templates know it as "SpawnG2".
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/rooms/level_spawners.h"

namespace game {

/// A level spawner placing its object at one of SpawnGameManager1's points, with a hidden
/// surprise that only the room host sees, and only when the object went to point 2.
class SurpriseSpawner : public Spawner<SpawnGameManager1> {
 public:
  /// The surprise object (content); hidden on every client at start.
  engine::Handle<engine::GameObject> pashalkafun;

  void Start() override;
  static void Register(engine::TypeBuilder<SurpriseSpawner>& t);

 protected:
  void OnPlaced(int a) override;
};
/// The design's name for it, which scenes and templates also use.
using SpawnG2 = SurpriseSpawner;

}  // namespace game
