/*
 * Tells this client's objects from other players' copies through their network views.
 */
#include "game/common/local_player.h"

#include "engine/core/world.h"
#include "net/network_view.h"

namespace game {

engine::GameObject* FindLocalPlayer(engine::World& world) {
  for (engine::GameObject* go : world.FindGameObjectsWithTag(kPlayerTag)) {
    auto* view = go->GetComponent<net::NetworkView>();
    if (view && view->IsMine()) return go;
  }
  return nullptr;
}

bool IsOwnedHere(const engine::Component& c) {
  auto* view = c.GetComponentInParent<net::NetworkView>();
  // No view counts as owned here, whereas FindLocalPlayer passes over a tagged object without one.
  return !view || view->IsMine();
}

}  // namespace game
