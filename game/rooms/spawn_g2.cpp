/*
 * Hides the extra object before the base spawner starts, so that OnPlaced can still reveal it for
 * index 2.
 */
#include "game/rooms/spawn_g2.h"

namespace game {

void SpawnG2::Start() {
  if (pashalkafun) pashalkafun->SetActive(false);
  Spawner::Start();
}

void SpawnG2::OnPlaced(int a) {
  if (a == 2 && pashalkafun) pashalkafun->SetActive(true);
}

void SpawnG2::Register(engine::TypeBuilder<SpawnG2>& t) {
  RegisterSpawner(t);
  t.field<&SpawnG2::pashalkafun>("pashalkafun");
}

}  // namespace game
