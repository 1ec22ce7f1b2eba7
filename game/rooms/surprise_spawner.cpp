/*
 * Hides the surprise before the base start sends SpawnGg, because a placement at point 2 during
 * that call shows it again.
 */
#include "game/rooms/surprise_spawner.h"

namespace game {

void SurpriseSpawner::Start() {
  if (pashalkafun) pashalkafun->SetActive(false);
  Spawner::Start();
}

void SurpriseSpawner::OnPlaced(int a) {
  if (a == 2 && pashalkafun) pashalkafun->SetActive(true);
}

void SurpriseSpawner::Register(engine::TypeBuilder<SurpriseSpawner>& t) {
  RegisterSpawner(t);
  t.field<&SurpriseSpawner::pashalkafun>("pashalkafun");
}

}  // namespace game
